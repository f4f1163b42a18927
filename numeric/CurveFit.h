#pragma once
// Least-squares polynomial fitting: PolyFit builds the normal equations of
// y = c0 + c1 x + ... + c(m-1) x^(m-1) and solves them by Gauss-Jordan
// elimination with full pivoting.

#include <vector>

using matrix = std::vector<std::vector<double>>;

// The m coefficients in rising powers of x. Raises EMathError with fewer
// than one term, fewer than two points, or a singular system.
std::vector<double> PolyFit(const std::vector<double> &X, const std::vector<double> &Y, int terms);

// Solves A x = b for the n by n matrix A, which is left holding its inverse.
// Raises EMathError (and sets singular) when A is singular.
std::vector<double> GaussJordan(matrix &A, const std::vector<double> &b, bool &singular, int n);

// The elimination step on A and on the right-hand side B (n rows, m columns):
// A becomes its inverse with its columns still interchanged; indxr and indxc
// record each step's pivot row and column.
void GaussJordan2(matrix &A, matrix &B, int n, std::vector<int> &indxr, std::vector<int> &indxc,
                  std::vector<int> &ipiv);

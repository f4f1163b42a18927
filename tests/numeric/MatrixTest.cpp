/*
 * Checks the complex vector, the real and complex matrices and the one-based Tmatrix on small
 * values that can be worked out by hand. Tests build operands, apply an operation and read back
 * the result, and often the operand too, because some operations change the object in place while
 * others return a new one. Inverses are compared with known numbers or multiplied back to the
 * identity. Refused sizes and singular matrices are expected to end in an assertion failure,
 * except where a Tmatrix method throws a message of its own.
 */
#include <gtest/gtest.h>

#include "numeric/Cmatrix.h"
#include "numeric/Cvector.h"
#include "numeric/Errors.h"
#include "numeric/MatrixExpect.h"
#include "numeric/NewMatrix.h"
#include "numeric/Rmatrix.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The real counterpart of cmat, with the same condition: at least one row, and rows as long as the
// first.
TRmatrix rmat(std::initializer_list<std::initializer_list<double>> rows)
{
    TRmatrix m(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()));
    int r = 0;
    for (const auto &row : rows) {
        int c = 0;
        for (double x : row)
            m.SetItem(r, c++, x);
        ++r;
    }
    return m;
}

} // namespace

TEST(Cvector, SizingAndElements)
{
    TCvector v(3);
    EXPECT_EQ(v.GetLength(), 3);
    EXPECT_EQ(v[2], Tcomplex());
    v.SetItem(1, {1, 2});
    v.Additem({3, 4});
    v.Additem(5, 6);
    EXPECT_EQ(v.GetLength(), 5);
    EXPECT_EQ(v.GetItem(4), Tcomplex(5, 6));
    // Growing keeps the elements already there and fills the new one with zero.
    v.SetLength(6);
    EXPECT_EQ(v[1], Tcomplex(1, 2));
    EXPECT_EQ(v[5], Tcomplex());
    v.Exchange(1, 3);
    EXPECT_EQ(v[1], Tcomplex(3, 4));
    EXPECT_EQ(v[3], Tcomplex(1, 2));
    // The part taken covers elements 1 to 3, so its index 2 is v[3].
    const TCvector sub = v.SubVector(1, 3);
    ASSERT_EQ(sub.GetLength(), 3);
    EXPECT_EQ(sub[2], Tcomplex(1, 2));
    // Getdata interleaves real and imaginary parts, giving 12 numbers for 6 elements; realdata
    // gives the real parts alone.
    EXPECT_EQ(v.Getdata(), (Tdoublearray{0, 0, 3, 4, 0, 0, 1, 2, 5, 6, 0, 0}));
    EXPECT_EQ(v.realdata(), (Tdoublearray{0, 3, 0, 1, 5, 0}));
    EXPECT_EQ(v.GetdataPointer()[1], Tcomplex(3, 4));
    TCvector copy = v.clone();
    // Clear on a vector zeroes the elements and keeps the length, whereas on a matrix it drops the
    // rows and columns. The original v is untouched because the clone has its own elements.
    copy.Clear();
    EXPECT_EQ(copy.GetLength(), 6);
    EXPECT_EQ(copy[1], Tcomplex());
    EXPECT_EQ(v[1], Tcomplex(3, 4));
    copy.Assign(sub);
    EXPECT_EQ(copy.GetLength(), 3);
}

TEST(Cvector, Operators)
{
    TCvector v;
    v.Additem({1, 1});
    v.Additem({2, 0});
    TCvector w;
    w.Additem({0, 1});
    w.Additem({4, 0});
    const TCvector sum = v + w;
    EXPECT_EQ(sum[0], Tcomplex(1, 2));
    EXPECT_EQ((v - w)[1], Tcomplex(-2, 0));
    // Vector products and quotients work element by element: (1 + i) * i = -1 + i, and below 2 / 4
    // = 0.5.
    EXPECT_EQ((v * w)[0], Tcomplex(-1, 1));
    EXPECT_EQ((v / w)[1], Tcomplex(0.5, 0));
    EXPECT_EQ((-v)[0], Tcomplex(-1, -1));
    EXPECT_EQ((v + Tcomplex(1, 0))[1], Tcomplex(3, 0));
    EXPECT_EQ((v - Tcomplex(1, 0))[1], Tcomplex(1, 0));
    EXPECT_EQ((v * Tcomplex(0, 1))[1], Tcomplex(0, 2));
    EXPECT_EQ((v / Tcomplex(2, 0))[1], Tcomplex(1, 0));
    EXPECT_EQ((Tcomplex(1, 0) - v)[1], Tcomplex(-1, 0));
    EXPECT_EQ((Tcomplex(4, 0) / v)[1], Tcomplex(2, 0));
    EXPECT_EQ((Tcomplex(1, 0) + v)[0], Tcomplex(2, 1));
    EXPECT_EQ((Tcomplex(2, 0) * v)[0], Tcomplex(2, 2));
    // Operands are unchanged.
    EXPECT_EQ(v[0], Tcomplex(1, 1));
    TCvector shorter(1);
    expectAssertion([&] { return v + shorter; });
    expectAssertion([&] { return v / shorter; });
}

TEST(Cvector, FilterInterpolateAndText)
{
    TCvector v;
    for (int k = 0; k < 4; ++k)
        v.Additem({1, 1});
    // With 0.5 as the argument, element 0 of 4 keeps its value and element 2 is scaled by 1 /
    // sqrt(2), the half-power factor.
    v.GuassianFilter(0.5);
    EXPECT_EQ(v[0], Tcomplex(1, 1));
    EXPECT_NEAR(v[2].r, 1 / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(v[2].i, 1 / std::sqrt(2.0), 1e-15);

    TCvector s;
    s.Additem(CPolar(1, -170 * kDegToRad));
    s.Additem(CPolar(1, 170 * kDegToRad));
    s.Additem({2, 0});
    const Tdoublearray f{1, 2, 3};
    // Halfway from -170 to 170 degrees must pass through 180; averaging the two angles as numbers
    // would give 0. The absolute value is taken because 180 and -180 are the same direction.
    EXPECT_NEAR(std::fabs(CAngle(s.Interpolate(f, 1.5))), 180, 1e-9);
    EXPECT_EQ(s.Interpolate(f, 3), Tcomplex(2, 0));
    EXPECT_EQ(TCvector().Interpolate({}, 1), Tcomplex());

    TstringArray lines;
    TCvector t;
    t.Additem({1.23456789, 0});
    t.Additem({0, -2});
    // Numbers are cut, not rounded, since rounding 1.23456789 to four decimals would give 1.2346.
    // A zero real or imaginary part is left out, and the elements share one line.
    t.Write("x", lines);
    EXPECT_EQ(lines, (TstringArray{"Vector-x", "[0] 1.2345[1] -2i"}));
}

TEST(Rmatrix, ShapesAndElementWise)
{
    TRmatrix empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.HasData());
    const TRmatrix a = rmat({{1, 2, 3}, {4, 5, 6}});
    const TRmatrix b = rmat({{1, 1}, {2, 2}, {3, 3}});
    EXPECT_TRUE(a.HasData());
    // Subtraction accepts different shapes and works on the common part: 2x3 and 3x2 give 2x2,
    // with 5 - 2 = 3 in the last element. Division also takes this pair, but addition asserts.
    const TRmatrix d = a - b;
    EXPECT_EQ(d.GetRows(), 2);
    EXPECT_EQ(d.GetCols(), 2);
    EXPECT_EQ(d[1][1], 3);
    const TRmatrix q = a / b;
    EXPECT_EQ(q[1][0], 2);
    expectAssertion([&] { return a + b; });
    EXPECT_EQ((a + a)[1][2], 12);
    // Between two matrices * is the matrix product, 1*1 + 2*2 + 3*3 = 14, although / above is
    // element by element.
    EXPECT_EQ((a * b)[0][0], 14);
    EXPECT_EQ((a * b).GetCols(), 2);
    EXPECT_EQ((2.0 - a)[0][1], 0);
    EXPECT_EQ((a - 1.0)[0][1], 1);
    EXPECT_EQ((12.0 / a)[1][1], 2.4);
    EXPECT_EQ((a / 2.0)[0][0], 0.5);
    EXPECT_EQ((a * 3.0)[1][2], 18);
    EXPECT_EQ((3.0 * a)[1][2], 18);
    EXPECT_EQ((a + 1.0)[0][0], 2);
    EXPECT_EQ((1.0 + a)[0][0], 2);

    TRmatrix t = a.clone();
    // Transpose changes the matrix itself, hence the clone; element [1][2] of a, 6, moves to
    // [2][1].
    t.Transpose();
    EXPECT_EQ(t.GetRows(), 3);
    EXPECT_EQ(t[2][1], 6);
    EXPECT_EQ(a[1][2], 6);
    // The rows are now {1, 4}, {2, 5}, {3, 6}. Exchanging the outer rows brings 3 to the corner,
    // and exchanging the columns then brings 6 there.
    t.Exchangerows(0, 2);
    EXPECT_EQ(t[0][0], 3);
    t.ExchangeCols(0, 1);
    EXPECT_EQ(t[0][0], 6);
    t.Clear();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.GetCols(), 0);
}

TEST(Rmatrix, Inverse)
{
    const TRmatrix a = rmat({{4, 7}, {2, 6}});
    // The determinant is 4*6 - 7*2 = 10, so the inverse is {6, -7}, {-2, 4} divided by 10.
    const TRmatrix inv = a.inverse();
    EXPECT_NEAR(inv[0][0], 0.6, 1e-15);
    EXPECT_NEAR(inv[0][1], -0.7, 1e-15);
    EXPECT_NEAR(inv[1][0], -0.2, 1e-15);
    EXPECT_NEAR(inv[1][1], 0.4, 1e-15);
    EXPECT_EQ(a[0][0], 4);
    TRmatrix id;
    id.eye(2);
    const TRmatrix prod = a * inv;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(prod[r][c], id[r][c], 1e-15);
    // A column of zeros leaves no pivot whatever rows are exchanged, so the matrix is singular
    // without depending on rounding.
    expectAssertion([] { return rmat({{1, 0}, {2, 0}}).inverse(); });
}

TEST(Cmatrix, ShapeOperations)
{
    TCmatrix empty;
    EXPECT_EQ(empty.GetCols(), 0);
    EXPECT_EQ(empty.GetSize(), 0);
    TCmatrix m = cmat({{1, 2}, {3, 4}});
    // One argument means a square matrix. Elements keep their row and column as it grows, so 4
    // stays at [1][1], and the added ones are zero.
    m.SetSize(3);
    EXPECT_EQ(m.GetRows(), 3);
    EXPECT_EQ(m.GetCols(), 3);
    EXPECT_EQ(m[1][1], Tcomplex(4));
    EXPECT_EQ(m[2][2], Tcomplex());
    EXPECT_EQ(m[0][2], Tcomplex());

    TCmatrix wide = cmat({{1, 2, 3}, {4, 5, 6}});
    wide.DeleteCol(0);
    expectMatNear(wide, cmat({{2, 3}, {5, 6}}));
    wide.ExchangeCols(0, 1);
    wide.Exchangerows(0, 1);
    expectMatNear(wide, cmat({{6, 5}, {3, 2}}));

    TCmatrix t = cmat({{1, 2, 3}, {4, 5, 6}});
    t.Transpose();
    expectMatNear(t, cmat({{1, 4}, {2, 5}, {3, 6}}));
    expectMatNear(MatTransposed(cmat({{1, 2}, {3, 4}})), cmat({{1, 3}, {2, 4}}));
    expectMatNear(MatAdjoint(cmat({{{1, 1}, 2}, {{0, 3}, 4}})), cmat({{{1, -1}, {0, -3}}, {2, 4}}));
    expectMatNear(MatConj(cmat({{{1, 1}}})), cmat({{{1, -1}}}));

    TCvector d;
    d.Additem({1, 1});
    d.Additem({2, 0});
    expectMatNear(MatDiag(d), cmat({{{1, 1}, 0}, {0, 2}}));
    expectMatNear(MatEye(2), cmat({{1, 0}, {0, 1}}));

    TCmatrix z = cmat({{1, 2}, {3, 4}});
    // Zero keeps the 2x2 shape, unlike Clear below, which leaves no rows.
    z.Zero();
    expectMatNear(z, TCmatrix(2));
    z.Clear();
    EXPECT_EQ(z.GetRows(), 0);

    const TCmatrix fromReal = rmat({{1.5, 2}});
    EXPECT_EQ(fromReal.GetCols(), 2);
    EXPECT_EQ(fromReal[0][0], Tcomplex(1.5, 0));
    EXPECT_EQ(CelsiusToKelvin(20), 293.15);
}

TEST(Cmatrix, Inversion)
{
    // A permutation: rows exchange at the first column; the inverse is itself.
    TCmatrix p = cmat({{0, 1}, {1, 0}});
    expectMatNear(p.inverse(), cmat({{0, 1}, {1, 0}}));
    // Equal pivot magnitudes keep the upper row: [[1, 2], [-1, 3]].
    TCmatrix q = cmat({{1, 2}, {-1, 3}});
    // The determinant is 1*3 - 2*(-1) = 5, so the inverse is {3, -2}, {1, 1} divided by 5.
    const TCmatrix qi = q.inverse();
    expectMatNear(qi, cmat({{0.6, -0.4}, {0.2, 0.2}}));
    // inverse() replaces the matrix; MatInverse leaves its argument alone.
    expectMatNear(q, qi);
    const TCmatrix c = cmat({{{1, 1}, {2, -1}}, {{0, 3}, {4, 0.5}}});
    const TCmatrix ci = MatInverse(c);
    EXPECT_EQ(c[0][0], Tcomplex(1, 1));
    // Matrix products depend on the order, so the inverse is checked from both sides.
    expectMatNear(c * ci, MatEye(2));
    expectMatNear(ci * c, MatEye(2));
    TCmatrix singular = cmat({{1, 0}, {2, 0}});
    expectAssertion([&] { return singular.inverse(); });
    expectAssertion([] { return MatInverse(TCmatrix(3)); });
}

TEST(Cmatrix, Operators)
{
    const TCmatrix a = cmat({{{1, 1}, {2, -1}}, {{0, 3}, {4, 0.5}}});
    const TCmatrix b = cmat({{1, 2}, {{0, 1}, 3}});
    expectMatNear(a + b, cmat({{{2, 1}, {4, -1}}, {{0, 4}, {7, 0.5}}}));
    expectMatNear(a - b, cmat({{{0, 1}, {0, -1}}, {{0, 2}, {1, 0.5}}}));
    // This is the matrix product: the first element is (1 + i)*1 + (2 - i)*i = 2 + 3i.
    expectMatNear(a * b, cmat({{{2, 3}, {8, -1}}, {{-0.5, 7}, {12, 7.5}}}));
    // Division is the inverse of the left operand times the right operand.
    expectMatNear(a / b, MatInverse(a) * b);
    expectMatNear(-b, cmat({{-1, -2}, {{0, -1}, -3}}));
    // A scalar is added to each element, not just along the diagonal as adding a multiple of the
    // identity would do.
    expectMatNear(b + Tcomplex(1, 0), cmat({{2, 3}, {{1, 1}, 4}}));
    expectMatNear(b - Tcomplex(1, 0), cmat({{0, 1}, {{-1, 1}, 2}}));
    expectMatNear(b * Tcomplex(0, 1), cmat({{{0, 1}, {0, 2}}, {-1, {0, 3}}}));
    expectMatNear(b / Tcomplex(2, 0), cmat({{0.5, 1}, {{0, 0.5}, 1.5}}));
    expectMatNear(Tcomplex(1, 0) + b, cmat({{2, 3}, {{1, 1}, 4}}));
    expectMatNear(Tcomplex(1, 0) - b, cmat({{0, -1}, {{1, -1}, -2}}));
    expectMatNear(Tcomplex(2, 0) * b, cmat({{2, 4}, {{0, 2}, 6}}));
    expectAssertion([&] { return a + TCmatrix(3); });
    expectAssertion([&] { return a - TCmatrix(2, 3); });
}

TEST(Cmatrix, WriteListsColumns)
{
    TstringArray lines;
    // Each column gives two lines, its index in brackets and its entries from top to bottom, so 1
    // and 1.5-2i of column 0 stand together.
    cmat({{1, {0, 2}}, {{1.5, -2}, 4}}).Write(lines);
    EXPECT_EQ(lines, (TstringArray{"[0]", "1,1.5-2i", "[1]", "2i,4"}));

    // A matrix that is not square lists each of its columns whole.
    TCmatrix wide(1, 2);
    wide(0, 0) = Tcomplex{1, 0};
    wide(0, 1) = Tcomplex{2, 0};
    lines.clear();
    wide.Write(lines);
    EXPECT_EQ(lines, (TstringArray{"[0]", "1", "[1]", "2"}));
}

TEST(NewMatrix, OneBasedAccessAndErrors)
{
    // Rows and columns count from 1 here, unlike in the other matrix types.
    Tmatrix m(2);
    m.setItem(1, 1, {1, 0});
    m.setItem(1, 2, {2, 0});
    m.setItem(2, 1, {3, 0});
    m.setItem(2, 2, {4, 0});
    Tmatrix copy(m);
    // The rows become {3, 4}, {1, 2}, and exchanging the columns then brings 4 to (1, 1). The copy
    // made before keeps its 1.
    m.exchangeRows(1, 2);
    EXPECT_EQ(m.getItem(1, 1), Tcomplex(3));
    EXPECT_EQ(copy.getItem(1, 1), Tcomplex(1));
    m.exchangeCols(1, 2);
    EXPECT_EQ(m.getItem(1, 1), Tcomplex(4));
    // Valid indices for this matrix are 1 and 2, so 0 and 3 are refused, each method with its own
    // message.
    expectMessage([&] { m.exchangeRows(0, 1); }, "Xrows: Row,Col");
    expectMessage([&] { m.exchangeRows(1, 3); }, "Xrows: Row,Col");
    expectMessage([&] { m.exchangeCols(1, 3); }, "Xcols: Row,Col");
    Tmatrix other(2, 3);
    // The in-place Addto and SubFrom report a size mismatch in their own words, while the + and -
    // operators below assert.
    expectMessage([&] { m.Addto(other); }, "Matrix add: different sizes");
    expectMessage([&] { m.SubFrom(other); }, "Matrix -=: different sizes");
    expectAssertion([&] { return m + other; });
    expectAssertion([&] { return m - other; });
    EXPECT_EQ(other.rows, 2);
    EXPECT_EQ(other.cols, 3);

    Tmatrix sum = copy.Clone();
    // Addto changes sum itself, 4 + 4 = 8, and SubFrom then takes it back to 4; had sum stayed as
    // it was, the second result would be 0.
    EXPECT_EQ(sum.Addto(copy).getItem(2, 2), Tcomplex(8));
    EXPECT_EQ(sum.SubFrom(copy).getItem(2, 2), Tcomplex(4));
    EXPECT_EQ((copy + copy)(2, 1), Tcomplex(6));
    EXPECT_EQ((copy - copy)(2, 1), Tcomplex(0));
    // The matrix product again: 1*1 + 2*3 = 7.
    EXPECT_EQ((copy * copy)(1, 1), Tcomplex(7));
    EXPECT_EQ((copy * Tcomplex(0, 1))(1, 2), Tcomplex(0, 2));
    EXPECT_EQ((-copy)(2, 2), Tcomplex(-4));

    // The determinant is 1*4 - 2*3 = -2, so the inverse is {-2, 1}, {1.5, -0.5}. Inverse returns a
    // new matrix, and copy keeps its values, unlike TCmatrix's inverse().
    const Tmatrix inv = copy.Inverse();
    EXPECT_NEAR(inv(1, 1).r, -2, 1e-15);
    EXPECT_NEAR(inv(2, 1).r, 1.5, 1e-15);
    EXPECT_EQ(copy(1, 1), Tcomplex(1));
    const Tmatrix q = copy / copy;
    EXPECT_NEAR(q(1, 1).r, 1, 1e-15);
    EXPECT_NEAR(q(1, 2).r, 0, 1e-15);
    expectAssertion([] { return Tmatrix(2).Inverse(); });

    Tmatrix assigned;
    // Assign takes over both dimensions even when there are no rows and so no elements.
    assigned.Assign(Tmatrix(0, 4));
    EXPECT_EQ(assigned.rows, 0);
    EXPECT_EQ(assigned.cols, 4);
}

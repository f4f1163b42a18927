#pragma once
// A seam: an interface that code below asks the world through, one
// implementation installed at a time. Each seam's own .cpp defines its
// default (what a program without a window answers); the shell installs its
// implementation for its lifetime, and tests install fakes for a scope.
//
//   TUserPrompt &p = TSeam<TUserPrompt>::Get();
//   TSeamScope<TUserPrompt> scope(&scripted);

template <class Interface>
class TSeam {
public:
    // The installed implementation, else the default.
    static Interface &Get() { return FInstalled ? *FInstalled : Default(); }
    // Installs an implementation (not owned); nullptr restores the default.
    static void Set(Interface *implementation) { FInstalled = implementation; }
    static Interface *Installed() { return FInstalled; }
    // Defined once per seam, beside the interface's own code.
    static Interface &Default();

private:
    static inline Interface *FInstalled = nullptr;
};

// Installs an implementation for the lifetime of a scope and restores the
// one installed before.
template <class Interface>
class TSeamScope {
public:
    explicit TSeamScope(Interface *implementation) : FPrevious(TSeam<Interface>::Installed())
    {
        TSeam<Interface>::Set(implementation);
    }
    ~TSeamScope() { TSeam<Interface>::Set(FPrevious); }
    TSeamScope(const TSeamScope &) = delete;
    TSeamScope &operator=(const TSeamScope &) = delete;

private:
    Interface *FPrevious;
};

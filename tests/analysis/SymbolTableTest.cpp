// The equation symbol table: case-free overloaded look-up, sizes, offsets
// and the storage of variables.
#include "analysis/Builtins.h"
#include "analysis/EqInstructions.h"
#include "analysis/SymbolTable.h"

#include <gtest/gtest.h>

// findfirst starts a search and findNext continues it from findIndex. The two overloads stand at 0
// and 2 with "x" between them, so the second look-up has to step over a name that does not match.
// A symbol keeps the spelling it was added with.
TEST(SymbolTable, LookupIgnoresCaseAndWalksOverloads)
{
    TsymbolTable table;
    table.Addsimplefunc("Sin", NTfloat, Halt);
    table.AddVar("x", NTfloat);
    table.Addsimplefunc("sin", NTcomplex, Halt);

    Tsymbol *first = table.findfirst("SIN");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name, "Sin");
    EXPECT_EQ(table.findIndex, 0);
    Tsymbol *second = table.findNext("SIN");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ValueType, NTcomplex);
    EXPECT_EQ(table.findIndex, 2);
    EXPECT_EQ(table.findNext("SIN"), nullptr);
    EXPECT_EQ(table.findfirst("cos"), nullptr);
    // Only ASCII letters fold.
    EXPECT_FALSE(SameName("\xC3\xA4", "\xC3\x84"));
    EXPECT_TRUE(SameName("Abc_1", "aBC_1"));
}

// An offset is the sum of the sizes placed before it. Int takes 1, complex 4 and float 2, so c
// starts at 1 + 4 = 5 and the table's next free offset is 7.
TEST(SymbolTable, SizesAndOffsets)
{
    TsymbolTable table;
    Tsymbol *a = table.AddSymbol("a", STvar, NTint);
    Tsymbol *b = table.AddSymbol("b", STvar, NTcomplex);
    Tsymbol *c = table.AddSymbol("c", STvar, NTfloat);
    EXPECT_EQ(a->Address.Offset, 0);
    EXPECT_EQ(b->Address.Offset, 1);
    EXPECT_EQ(c->Address.Offset, 5);
    EXPECT_EQ(table.offset, 7u);
    EXPECT_EQ(b->size, 4);
    EXPECT_FALSE(a->Islocal);

    // Parameters take consecutive offsets in the function's own table, and
    // the function grows by each.
    Tsymbol *f = table.Addsimplefunc("f", NTfloat, Halt);
    f->Params->AddSymbol("p2", STValParam, NTcomplex);
    // Addsimplefunc already made one float parameter, so this is 2 for the function itself, 2 for
    // that parameter and 4 for the complex p2.
    EXPECT_EQ(f->size, 2 + 2 + 4);
    EXPECT_EQ(f->Params->Getsymbol(0)->Address.Offset, 0);
    EXPECT_EQ(f->Params->Getsymbol(1)->Address.Offset, 2);
    EXPECT_TRUE(f->Params->Getsymbol(1)->Islocal);
    EXPECT_EQ(f->Paramcount(), 2);
    EXPECT_TRUE(f->Iscode);
    EXPECT_EQ(f->Address.Proc, Halt);
}

TEST(SymbolTable, ForgetAndClear)
{
    TsymbolTable table;
    for (const char *name : {"a", "b", "c"})
        table.AddVar(name, NTint);
    // The argument is how many symbols to keep from the front, so 3 of 3 removes nothing and 1
    // leaves just "a".
    table.Forget(3);
    EXPECT_EQ(table.Count(), 3);
    table.Forget(1);
    EXPECT_EQ(table.Count(), 1);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.offset, 0u);
    Tsymbol *v = table.AddVar("v", NTfloat);
    EXPECT_EQ(v->Address.Ptr, &v->value.IVal);
    // Clear put the offset back to 0, so the new float alone accounts for the 2.
    EXPECT_EQ(table.offset, 2u);
}

TEST(SymbolTable, VariablesHaveStorageOfTheirOwn)
{
    TsymbolTable table;
    // The same name is added four times on purpose: AddVar makes a new symbol each time instead of
    // reusing the earlier one.
    for (TNumtype t : {NTbool, NTint, NTfloat, NTcomplex}) {
        Tsymbol *v = table.AddVar("v", t);
        EXPECT_EQ(v->Address.Ptr, &v->value.IVal) << t;
    }
    Tsymbol *s = table.AddVar("s", NTstring);
    EXPECT_EQ(s->Address.Ptr, &s->value);
    // A float variable written as a complex value reads its real part.
    Tsymbol *f = table.AddVar("f", NTfloat);
    // This holds only while IVal and Cval start at the same address and the real part comes first
    // in Tcomplex.
    f->value.Cval = Tcomplex{1.5, 2.0};
    EXPECT_EQ(*static_cast<double *>(f->Address.Ptr), 1.5);
}

TEST(SymbolTable, CloneKeepsFieldsAndOwnsItsStorage)
{
    TsymbolTable table;
    Tsymbol *v = table.AddVar("v", NTcomplex);
    v->value.Cval = Tcomplex{1, 2};
    std::unique_ptr<Tsymbol> copy = v->Clone();
    EXPECT_EQ(copy->Name, "v");
    EXPECT_EQ(copy->ValueType, NTcomplex);
    EXPECT_EQ(copy->value.Cval.i, 2.0);
    // The clone's pointer must lead to its own value. A plain copy of the field would still point
    // into v, and writes through the clone would change the original.
    EXPECT_EQ(copy->Address.Ptr, &copy->value.IVal);

    TsymbolTable other;
    RegisterBuiltins(other);
    TsymbolTable cloned;
    cloned.clone(other);
    ASSERT_EQ(cloned.Count(), other.Count());
    Tsymbol *atan2 = cloned.findfirst("atan2");
    ASSERT_NE(atan2, nullptr);
    EXPECT_EQ(atan2->Paramcount(), 2);
    // Procedures are shared, unlike variable storage: the cloned table calls the same function as
    // its source.
    EXPECT_EQ(atan2->Address.Proc, other.findfirst("ATan2")->Address.Proc);

    // A clone placed under a new name takes the next offset.
    Tsymbol *placed = cloned.AddSymbol("w", STValParam, *v);
    EXPECT_EQ(placed->Name, "w");
    EXPECT_EQ(placed->Symboltype, STValParam);
    EXPECT_EQ(placed->size, 4);
}

// The checks at fixed positions pin the registration order: pi and DegToRad come first and Clog10
// last, so a builtin added at either end changes this test.
TEST(SymbolTable, BuiltinsAreRegisteredInOrder)
{
    TsymbolTable table;
    RegisterBuiltins(table);
    EXPECT_EQ(table.Getsymbol(0)->Name, "pi");
    EXPECT_EQ(table.Getsymbol(0)->Symboltype, STconst);
    EXPECT_EQ(table.Getsymbol(0)->value.FVal, 3.141592653589793);
    EXPECT_EQ(table.Getsymbol(1)->Name, "DegToRad");
    EXPECT_EQ(table.Getsymbol(table.Count() - 1)->Name, "Clog10");
    EXPECT_EQ(table.findfirst("ATan2")->Paramcount(), 2);
    EXPECT_EQ(table.findfirst("Sin")->Paramcount(), 1);
    EXPECT_EQ(table.findfirst("Power")->Address.Proc, FpowF);
    // A function's ValueType is its result type, independent of its parameter's: Round takes a
    // float and gives an int.
    EXPECT_EQ(table.findfirst("Round")->ValueType, NTint);
    EXPECT_EQ(table.findfirst("Round")->Params->Getsymbol(0)->ValueType, NTfloat);
    EXPECT_EQ(table.findfirst("Cmag")->ValueType, NTfloat);
    EXPECT_EQ(table.findfirst("Cmag")->Params->Getsymbol(0)->ValueType, NTcomplex);
    EXPECT_EQ(table.findfirst("Clog10")->ValueType, NTcomplex);
}

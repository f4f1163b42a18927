// Symbols and scoped tables of the script language: lookups without regard
// to case, modules searched in place, ownership of parameters, fields and
// heap values.
#include "numeric/Errors.h"
#include "scriptlang/QeltSymbolTable.h"
#include "scriptlang/ValueHeap.h"

#include <gtest/gtest.h>

using namespace qelt;

namespace {

// Each test builds its own table, so the eight predefined types always fill indexes 0 to 7 and the
// first symbol a test adds gets index 8. The Forget(8) calls below rely on this to drop just what
// the test added.
struct Root {
    TQeltsymbolTable table;
    Root() { AddPredefinedTypes(table); }
};

} // namespace

TEST(ScriptSymbols, PredefinedTypesAreFoundInAnyCase)
{
    Root r;
    struct Row {
        const char *lookup;
        const char *name;
        TNumtype type;
        // Counted in stack words: Float takes 2 and Complex 4, while a dynamic type takes 1
        // whatever its length, because the variable holds only a heap handle.
        int size;
        bool dynamic;
    };
    for (const Row &row : {Row{"int", "Int", NTint, 1, false}, Row{"FLOAT", "Float", NTfloat, 2, false},
                           Row{"bool", "Bool", NTbool, 1, false}, Row{"complex", "Complex", NTcomplex, 4, false},
                           Row{"string", "String", NTstring, 1, true}, Row{"ivector", "Ivector", NTIvector, 1, true},
                           Row{"RVector", "Rvector", NTRvector, 1, true}, Row{"cvector", "Cvector", NTCvector, 1, true}}) {
        SCOPED_TRACE(row.lookup);
        const Tsymbol *s = r.table.findfirst(row.lookup);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Name, row.name);
        EXPECT_EQ(s->Symboltype, STtypedef);
        EXPECT_EQ(s->ValueType, row.type);
        EXPECT_EQ(s->size, row.size);
        EXPECT_EQ(s->Isdynamic, row.dynamic);
        // Compares pointers: lookup by type must yield the very symbol that lookup by name does,
        // not an equal one.
        EXPECT_EQ(r.table.FindType(row.type), s);
    }
    EXPECT_EQ(r.table.Getsymbol(0)->Name, "Bool");
    EXPECT_EQ(r.table.findfirst("Char"), nullptr);
    // A failed search leaves findIndex one past the last entry, here 8.
    EXPECT_EQ(r.table.findIndex, r.table.Count());
    EXPECT_THROW(r.table.Getsymbol(8), ERangeError);
    EXPECT_EQ(TypeName(NTfloat), "float");
    EXPECT_EQ(TypeTitle(NTfloat), "Float");
    EXPECT_EQ(TypeTitle(NTbool), "Boolean");
    // These names come from the type code, not from the table's symbol, which is called Rvector; a
    // record has no name of its own and gives an empty text.
    EXPECT_EQ(TypeName(NTRvector), "vector");
    EXPECT_EQ(TypeName(NTrecord), "");
}

TEST(ScriptSymbols, ForgetFromACountChangesNothingAndFromZeroEmpties)
{
    Root r;
    r.table.Forget(r.table.Count());
    EXPECT_EQ(r.table.Count(), 8);
    // The argument is the number of entries to keep, so indexes 5 to 7 go, Ivector among them.
    r.table.Forget(5);
    EXPECT_EQ(r.table.Count(), 5);
    EXPECT_EQ(r.table.findfirst("Ivector"), nullptr);
    r.table.Forget(0);
    EXPECT_EQ(r.table.Count(), 0);
}

TEST(ScriptSymbols, RoutineScopesCountParametersAndPlaceLocals)
{
    Root r;
    Tsymbol *f = r.table.AddSymbol("f", STfunc, NTint);
    // The scoped lookups of Int and Float below succeed through this link, since the routine's own
    // table holds no type entries.
    f->Params->Parent = &r.table;
    f->Params->AddSymbol("a", STValParam, NTint);
    f->Params->AddSymbol("b", STValParam, NTfloat);
    f->Params->AddSymbol("Result", STvar, NTint);
    f->Params->AddSymbol("x", STvar, *r.table.findfirst("Complex"));
    f->Params->AddSymbol("y", STvar, NTint);
    // Only the STValParam entries a and b count; Result, x and y share the table but are STvar.
    EXPECT_EQ(f->Paramcount(), 2);
    // Each entry takes the next word offset and the routine's size grows.
    EXPECT_EQ(f->Params->findfirst("x")->Address.Offset, 4);
    EXPECT_EQ(f->Params->findfirst("x")->size, 4);
    EXPECT_TRUE(f->Params->findfirst("y")->Islocal);
    // The leading 1 is the Int function's own size, then come a, b, Result, x and y. Offsets leave
    // that 1 out: a is at 0, b at 1, Result at 3, and so x at 4.
    EXPECT_EQ(f->size, 1 + 1 + 2 + 1 + 4 + 1);
    // Scoped lookup reaches the root; a local hides nothing of it.
    EXPECT_EQ(f->Params->FindScoped("INT"), r.table.findfirst("Int"));
    EXPECT_EQ(f->Params->FindScoped("b"), f->Params->findfirst("b"));
    EXPECT_EQ(f->Params->FindType(NTfloat), r.table.findfirst("Float"));

    // A clone copies the parameters and locals, sharing none.
    const std::unique_ptr<Tsymbol> c = f->Clone();
    ASSERT_EQ(c->Params->Count(), 5);
    EXPECT_NE(c->Params->Getsymbol(0), f->Params->Getsymbol(0));
    EXPECT_EQ(c->Params->Getsymbol(3)->Name, "x");
    EXPECT_EQ(c->Paramcount(), 2);
}

TEST(ScriptSymbols, FreeingARecordTypeKeepsItsFieldTypes)
{
    Root r;
    {
        Tsymbol *rec = r.table.AddType("Pair", NTrecord, 3, false);
        // The record's fields are the root's own type symbols, held by pointer without ownership.
        // The clone must point at the same ones, or freeing either record would take Int and Float
        // with it.
        rec->AddTypeReference(r.table.findfirst("Int"));
        rec->AddTypeReference(r.table.findfirst("Float"));
        const std::unique_ptr<Tsymbol> copy = rec->Clone();
        EXPECT_EQ(copy->Params->Getsymbol(1), r.table.findfirst("Float"));
        EXPECT_FALSE(copy->Params->Owns(1));
    }
    // The clone is already gone at the end of the block above; this frees Pair itself, entry 8, so
    // both destructions are covered before the types are looked at again.
    r.table.Forget(8);
    ASSERT_NE(r.table.findfirst("Int"), nullptr);
    EXPECT_EQ(r.table.findfirst("Int")->size, 1);
    EXPECT_EQ(r.table.findfirst("Float")->ValueType, NTfloat);
}

TEST(ScriptSymbols, ModulesAreSearchedInPlaceAndFirstWins)
{
    Root r;
    TQeltsymbolTable first(nullptr, &r.table);
    TQeltsymbolTable second(nullptr, &r.table);
    first.AddSymbol("Gain", STconst, NTint)->value.IVal = 1;
    second.AddSymbol("gain", STconst, NTint)->value.IVal = 2;
    r.table.AddSymbol("filter", STmodule, NTvoid)->AttachTable(&first);
    r.table.AddSymbol("amp", STmodule, NTvoid)->AttachTable(&second);
    Tsymbol *hit = r.table.findfirst("GAIN");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->value.IVal, 1);
    // For a hit inside a module, findIndex is the root index of the module symbol, here filter at
    // 8, not Gain's index 0 within the module's table.
    EXPECT_EQ(r.table.findIndex, 8);
    // The search does not go on to amp's gain, so a name held by two modules is reported once.
    EXPECT_EQ(r.table.findNext("gain"), nullptr);
    EXPECT_EQ(r.table.findfirst("amp")->Symboltype, STmodule);
    // The root's own entries before the modules come first.
    first.AddSymbol("Int", STconst, NTint);
    EXPECT_EQ(r.table.findfirst("int")->Symboltype, STtypedef);
    // Freeing the module symbol leaves the module's table to the module.
    r.table.Forget(8);
    EXPECT_EQ(first.Count(), 2);
}

TEST(ScriptSymbols, GlobalHeapVariablesOwnTheirValue)
{
    // The heap is shared by the whole process, so it is emptied first to make the Live counts
    // below start from zero.
    Heap().Clear();
    Root r;
    {
        Tsymbol *v = r.table.AddSymbol("v", STvar, *r.table.findfirst("Rvector"));
        v->UseOwnStorage();
        v->value.IVal = static_cast<std::int32_t>(Heap().NewVector(16));
        Tsymbol *s = r.table.AddSymbol("s", STvar, *r.table.findfirst("String"));
        s->UseOwnStorage();
        s->value.IVal = static_cast<std::int32_t>(Heap().NewString(u"text"));
        // A clone has storage of its own: the block gains a reference, the
        // text is copied.
        const std::unique_ptr<Tsymbol> cv = v->Clone();
        const std::unique_ptr<Tsymbol> cs = s->Clone();
        EXPECT_EQ(cv->Address.Ptr, &cv->value.IVal);
        EXPECT_EQ(Heap().String(static_cast<Thandle>(cs->value.IVal)), u"text");
        // The shared vector block counts once for v and once for cv, and the two separate strings
        // make 4. When the clones die at the end of this block, 2 remain.
        EXPECT_EQ(Heap().Live(), 4u);
    }
    EXPECT_EQ(Heap().Live(), 2u);
    // Frees v and s, entries 8 and 9, which must release their heap values with them.
    r.table.Forget(8);
    EXPECT_EQ(Heap().Live(), 0u);
    EXPECT_EQ(Heap().HeldBytes(), 0u);
}

TEST(ScriptSymbols, ElementTypes)
{
    Tsymbol s("v", STvar);
    for (auto [type, element] : {std::pair{NTIvector, NTint}, std::pair{NTRvector, NTfloat},
                                 std::pair{NTRmatrix, NTfloat}, std::pair{NTCvector, NTcomplex},
                                 std::pair{NTCmatrix, NTcomplex}, std::pair{NTint, NTvoid}, std::pair{NTarray, NTvoid}}) {
        s.ValueType = type;
        EXPECT_EQ(s.Subtype(), element) << type;
    }
    // The type is still NTarray from the last row, which gave NTvoid; with an element entry in
    // Params, Subtype takes that entry's type instead.
    s.Params->AddSymbol("e", STvar, NTcomplex);
    EXPECT_EQ(s.Subtype(), NTcomplex);
}

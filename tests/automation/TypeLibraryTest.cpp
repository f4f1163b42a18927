// The type library against the classes' bindings, and the class factories.
#include <gtest/gtest.h>

#include "automation/ClassFactory.h"
#include "automation/PointObject.h"
#include "automation/TypeLibrary.h"

#include <QSet>

TEST(TypeLibrary, HoldsTheFortyFourTypesInOrderWithOneIdentityEach)
{
    const auto &lib = TypeLibrary();
    // An ASSERT, because fixed positions up to 43 are read below.
    ASSERT_EQ(lib.size(), 44u);
    QSet<QString> guids;
    for (std::size_t i = 0; i < lib.size(); ++i) {
        SCOPED_TRACE(lib[i].Name);
        // A type's stored Index must equal its place in the list, so inserting or moving a type
        // means renumbering those after it.
        EXPECT_EQ(lib[i].Index, int(i));
        // A set keeps one copy of a repeated GUID, so its size falls below 44 if two types share
        // an identity.
        guids.insert(QLatin1String(lib[i].Guid));
    }
    EXPECT_EQ(guids.size(), 44);
    EXPECT_STREQ(lib[0].Name, "ICOMTrellin");
    EXPECT_STREQ(lib[18].Name, "COMTrellin");
    EXPECT_STREQ(lib[18].SourceInterface, "ItrellinEvents");
    EXPECT_STREQ(lib[43].Name, "FunctionCharts");
    EXPECT_EQ(lib[36].MajorVersion, 0) << "IOpenSearch is version 0.0";
    EXPECT_STREQ(LibraryInfo().Name, "Trellin3");
    // Enumeration constants: member ids from 0x40000000 in declaration order.
    const TTypeInfo &fc = lib[43];
    // The ninth constant shows that value and member id are separate: its value is 9, while its id
    // comes from its position 8, giving 0x40000008.
    ASSERT_EQ(fc.Constants.size(), 10u);
    EXPECT_STREQ(fc.Constants[8].Name, "FC_Phase");
    EXPECT_EQ(fc.Constants[8].Value, 9);
    EXPECT_EQ(ConstantMemberId(8), 0x40000008);
}

// Every member of a served interface has code, and every bound member a row.
TEST(TypeLibrary, EveryBindingMatchesItsInterfaceBothWays)
{
    QSet<QString> served;
    // Goes through the bindings and compares both lists of members, library against binding and
    // then binding against library. A member is known by name and kind together, since a
    // property's Get and Put share one name.
    for (const TClassBinding *b : AllBindings()) {
        SCOPED_TRACE(b->Interface);
        const TTypeInfo *type = FindType(QLatin1String(b->Interface));
        ASSERT_NE(type, nullptr) << "a binding of an interface the library lacks";
        EXPECT_TRUE(type->Kind == TTypeKind::Dual);
        served.insert(QLatin1String(type->Name));
        for (const TMemberInfo &m : type->Members) {
            // Counted rather than searched for, so that a member bound twice fails as well as one
            // not bound. The names are compared with their case here, although scripts may write
            // them in any case.
            int found = 0;
            for (const TBoundMember &bm : b->Members)
                found += bm.Kind == m.Kind && qstrcmp(bm.Name, m.Name) == 0;
            EXPECT_EQ(found, 1) << m.Name << " " << KindName(m.Kind) << " has no single binding";
        }
        for (const TBoundMember &bm : b->Members)
            EXPECT_NE(FindMember(*type, QLatin1String(bm.Name), bm.Kind), nullptr)
                << bm.Name << " " << KindName(bm.Kind) << " is bound but not in the library";
    }
    // An interface with members in the library is served by a class.
    for (const TTypeInfo &t : TypeLibrary()) {
        // Dual interfaces without members need no binding, and neither do types of other kinds.
        if (t.Kind == TTypeKind::Dual && !t.Members.empty()) {
            EXPECT_TRUE(served.contains(QLatin1String(t.Name))) << t.Name;
        }
    }
}

TEST(TypeLibrary, EveryMemberResolvesByNameInAnyCaseWithItsKindAndArguments)
{
    for (const TTypeInfo &t : TypeLibrary())
        for (const TMemberInfo &m : t.Members) {
            SCOPED_TRACE(std::string(t.Name) + "." + m.Name + " " + KindName(m.Kind));
            for (const QString &name : {QString::fromLatin1(m.Name).toUpper(), QString::fromLatin1(m.Name).toLower()}) {
                const TMemberInfo *found = FindMember(t, name, m.Kind);
                ASSERT_NE(found, nullptr);
                // Compares addresses, not contents: if two members of one kind differed only in
                // case, the lookup would return the same one for both and this would fail for the
                // other.
                EXPECT_EQ(found, &m);
                // Params holds one character per argument, so its length is the argument count.
                EXPECT_EQ(found->ArgCount(), int(qstrlen(m.Params)));
            }
            if (m.Kind == TMemberKind::Put) {
                EXPECT_EQ(m.Result, TAutoType::None);
            }
        }
    const TTypeInfo &app = *FindType(QStringLiteral("icomtrellin"));
    EXPECT_EQ(FindMember(app, QStringLiteral("sleep"), TMemberKind::Method)->DispId, 17);
    // Sleep is a method, so asking for it as a property to read finds nothing; the kind takes part
    // in the lookup.
    EXPECT_EQ(FindMember(app, QStringLiteral("Sleep"), TMemberKind::Get), nullptr);
    const TTypeInfo &curve = *FindType(QStringLiteral("Icurve"));
    EXPECT_EQ(FindMember(curve, QStringLiteral("POINTS"), TMemberKind::Put)->ArgCount(), 2)
        << "the index and the value";
}

TEST(TypeLibrary, MembersThatSucceedWithoutActingSayWhatTheyDoInstead)
{
    // Inert is null for a member that does its work; otherwise it points to the explanation, which
    // must be longer than ten characters to count as one. The two names at the end keep the test
    // from passing on an empty list.
    QStringList inert;
    for (const TTypeInfo &t : TypeLibrary())
        for (const TMemberInfo &m : t.Members)
            if (m.Inert) {
                EXPECT_GT(qstrlen(m.Inert), 10u) << m.Name;
                inert << QLatin1String(t.Name) + u'.' + QLatin1String(m.Name);
            }
    EXPECT_TRUE(inert.contains(QStringLiteral("ICOMTrellin.About")));
    EXPECT_TRUE(inert.contains(QStringLiteral("IChart.GetDataFile")));
}

TEST(ClassFactory, MakesTheCreatableClassesAndRefusesTheOthers)
{
    // The class name is found in lower case too. The cast gives null if the object is of another
    // class, and the ASSERT stops there before it is used.
    const auto point = std::dynamic_pointer_cast<TPointObject>(CreateObject(QStringLiteral("trellin3.point")));
    ASSERT_NE(point, nullptr);
    for (const char *m : {"Freq", "re", "im"})
        EXPECT_EQ(point->Invoke(QLatin1String(m), TMemberKind::Get, {}).ToDouble(), 0.0) << m;
    EXPECT_EQ(CreateObject(QStringLiteral("Trellin3.COMTrellin"))->Interface().Name, std::string("ICOMTrellin"));
    // Each call makes a new object. Both are alive during the comparison, so their addresses
    // cannot agree by reuse.
    EXPECT_NE(CreateObject(QStringLiteral("Trellin3.Point")), CreateObject(QStringLiteral("Trellin3.Point")));
    // The refused names are two of this library's classes that come only from other objects, the
    // prefix with no class after it, an empty name, and a class of another library.
    for (const char *name : {"Trellin3.Markers", "Trellin3.Chart", "Trellin3.", "", "Other.Point"}) {
        SCOPED_TRACE(name);
        try {
            CreateObject(QLatin1String(name));
            ADD_FAILURE() << "made";
        } catch (const EAutoError &e) {
            // The standard COM code for a class that is not registered. Scripts see it through
            // Err.Number as the signed value -2147221164.
            EXPECT_EQ(e.Code, 0x80040154u);
        }
    }
}

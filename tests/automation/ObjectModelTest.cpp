// The object model's reference as script authors read it: every member of
// the type library described, with its arguments named, on the help page
// the build ships.
#include <gtest/gtest.h>

#include "automation/ObjectModel.h"

#include <QFile>
#include <QSet>

// Neither the type library nor the descriptions has a member the other lacks.
TEST(ObjectModel, EveryMemberIsDescribedWithItsArgumentsNamed)
{
    QSet<QString> described;
    for (const TTypeInfo &t : TypeLibrary()) {
        if (t.Kind != TTypeKind::Dual && t.Kind != TTypeKind::Dispatch)
            continue;
        SCOPED_TRACE(t.Name);
        EXPECT_NE(FindInterfaceDoc(QLatin1String(t.Name)), nullptr);
        for (const TMemberInfo &m : t.Members) {
            SCOPED_TRACE(m.Name);
            const TMemberDoc *d = FindMemberDoc(t, QLatin1String(m.Name));
            ASSERT_NE(d, nullptr);
            described.insert(QLatin1String(d->Interface) + u'.' + QLatin1String(d->Member));
            EXPECT_NE(QString::fromLatin1(d->Text), QString());
            const int named = int(QString::fromLatin1(d->Params).split(u',', Qt::SkipEmptyParts).size());
            EXPECT_EQ(named, m.ArgCount() - (m.Kind == TMemberKind::Put ? 1 : 0));
            if (m.Result == TAutoType::Object) {
                EXPECT_NE(d->Returns, nullptr) << "an object result names its interface";
            }
            EXPECT_FALSE(MemberSignature(t, m).contains(QLatin1String("arg"))) << MemberSignature(t, m).toStdString();
        }
    }
    for (const TMemberDoc &d : MemberDocs())
        EXPECT_TRUE(described.contains(QLatin1String(d.Interface) + u'.' + QLatin1String(d.Member)))
            << d.Interface << "." << d.Member << " describes no member";
}

TEST(ObjectModel, SignaturesNameKindArgumentsAndResult)
{
    const TTypeInfo &app = *FindType(QStringLiteral("ICOMTrellin"));
    const QStringList members = MemberSignatures(app);
    EXPECT_TRUE(members.contains(QStringLiteral("method Open(filename: text)")));
    EXPECT_TRUE(members.contains(QStringLiteral("get Charts: ICharts")));
    EXPECT_TRUE(members.contains(QStringLiteral("method UVtoDB(Sx: IPoint): IPoint")));
    const TTypeInfo &curve = *FindType(QStringLiteral("Icurve"));
    EXPECT_TRUE(MemberSignatures(curve).contains(QStringLiteral("put Points(Index: long, value: IPoint)")));
    // An analyser's own members and those it has as an instrument.
    const TTypeInfo &vna = *FindType(QStringLiteral("IVNA"));
    EXPECT_TRUE(MemberSignatures(vna).contains(QStringLiteral("method Query(Command: text): text")));
    EXPECT_TRUE(MemberSignatures(vna).contains(QStringLiteral("get Screen(Index: long): IPoint")));
}

// The page the build puts beside the program is the one the type library makes.
TEST(ObjectModel, TheShippedPageListsEveryObjectAndMember)
{
    QFile shipped(QStringLiteral(TRELLIN_HELP_DIR "/html/ObjectModel.htm"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << "the build makes the page";
    const QString page = QString::fromUtf8(shipped.readAll());
    EXPECT_EQ(page, ObjectModelPage());
    for (const TTypeInfo &t : TypeLibrary()) {
        if (t.Kind == TTypeKind::Dual || t.Kind == TTypeKind::Dispatch) {
            EXPECT_TRUE(page.contains(QStringLiteral("<a name=\"%1\">").arg(QLatin1String(t.Name)))) << t.Name;
        }
        for (const TEnumConstant &c : t.Constants) {
            EXPECT_TRUE(page.contains(QStringLiteral("<code>%1</code> = %2").arg(QLatin1String(c.Name)).arg(c.Value)));
        }
    }
    EXPECT_TRUE(page.contains(QStringLiteral("method Open(filename: text)")));
    EXPECT_TRUE(page.contains(QStringLiteral("get Charts: <a href=\"#ICharts\">ICharts</a>")));
    EXPECT_TRUE(page.contains(QStringLiteral("CreateObject(\"Trellin3.VNA\")")));
}

#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "simulator/ElementDefinitions.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QString Write(const QTemporaryDir &dir, const char *text)
{
    const QString name = dir.filePath("Properties.dat");
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return name;
}

} // namespace

TEST(ElementDefinitions, ElementsPropertiesAndInheritedDefaults)
{
    QTemporaryDir dir;
    LoadElementDefinitions(Write(dir, "VER 2\n! comment\nELEMENT RES R COMP RES R0805 A resistor\n"
                                      "  PROP=FLOAT,RES,R,50,0,1e12,TRUE,Resistance\n  Help res2.htm\nEND\n"
                                      "ELEMENT RES2 R subst RES NONE Second\n  ELEM res\n  PROP=INT,NONE,N,1,1,9,FALSE,Count\nEND\nEND\n"));
    const Telement res = FindElement("res");
    EXPECT_EQ(res.Name, QStringLiteral("RES"));
    EXPECT_EQ(res.Symbol, QStringLiteral("RES"));
    EXPECT_EQ(res.Description, QStringLiteral("A resistor"));
    EXPECT_EQ(res.Helpfile, QStringLiteral("res2.htm"));
    ASSERT_EQ(res.PList.size(), 1u);
    EXPECT_EQ(res.PList[0].Name, QStringLiteral("R"));
    EXPECT_EQ(res.PList[0].Maxval, 1e12);
    EXPECT_TRUE(res.PList[0].Visible);
    const Telement second = FindElement("RES2");
    EXPECT_EQ(second.Kind, QStringLiteral("SUBST"));
    ASSERT_EQ(second.PList.size(), 2u);
    EXPECT_EQ(second.PList[1].Name, QStringLiteral("N"));
    EXPECT_TRUE(FindElement("MLIN").Name.isEmpty());
}

TEST(ElementDefinitions, FaultsNameTheirCause)
{
    QTemporaryDir dir;
    struct TCase {
        const char *text;
        const char *message;
    };
    for (const TCase &c : {TCase{"VER 3\nEND\n", "Wrong Version of element definitions file"},
                           TCase{"VER 2\nELEMENT X X PART X X\nEND\n", "Invalid property type in line 2"},
                           TCase{"VER 2\nRES R COMP\n", "Error reading file at line 2\n\"ELEMENT\" expected."}}) {
        SCOPED_TRACE(c.text);
        try {
            LoadElementDefinitions(Write(dir, c.text));
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_THROW(LoadElementDefinitions(dir.filePath("missing.dat")), ETrellinError);
}

TEST(ElementDefinitions, ShippedFileLoads)
{
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    EXPECT_EQ(FindElement("GND").Symbol, QStringLiteral("GND"));
    EXPECT_FALSE(FindElement("PORT").PList.empty());
}

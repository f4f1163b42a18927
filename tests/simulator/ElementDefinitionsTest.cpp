/*
 * Checks the reading of element definition files and the mapping between component keywords and
 * ids. Small definition texts are written to a temporary file, loaded, and looked up again by
 * name; faulty ones have to throw with the exact message. The shipped file is loaded as well and
 * held against lists of property names. Lookups take no file argument, so the loaded definitions
 * are state shared between calls, and each test that looks up an element loads its own file first.
 */
#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "simulator/CompType.h"
#include "simulator/ElementDefinitions.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The file is closed, and so flushed, when f goes out of scope, which is why the path can be
// loaded as soon as it is returned. dir has to outlive that load, because its destructor deletes
// the file.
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
    LoadElementDefinitions(Write(
        dir, "VER 2\n! comment\nELEMENT RES R COMP RES R0805 A resistor\n"
             "  PROP=FLOAT,RES,R,50,0,1e12,TRUE,Resistance\n  Help res2.htm\nEND\n"
             "ELEMENT RES2 R subst RES NONE Second\n  ELEM res\n  PROP=INT,NONE,N,1,1,9,FALSE,Count\nEND\nEND\n"));
    const Telement res = FindElement("res");
    EXPECT_EQ(res.Name, QStringLiteral("RES"));
    EXPECT_EQ(res.Symbol, QStringLiteral("RES"));
    EXPECT_EQ(res.Description, QStringLiteral("A resistor"));
    EXPECT_EQ(res.Helpfile, QStringLiteral("res2.htm"));
    ASSERT_EQ(res.PList.size(), 1u);
    EXPECT_EQ(res.PList[0].Name, QStringLiteral("R"));
    EXPECT_EQ(res.PList[0].maxval, 1e12);
    EXPECT_TRUE(res.PList[0].visible);
    const Telement second = FindElement("RES2");
    EXPECT_EQ(second.Etype, et_subst);
    // ELEM res brings in R first and the element's own N follows, so the list keeps the order of
    // the lines in the definition.
    ASSERT_EQ(second.PList.size(), 2u);
    EXPECT_EQ(second.PList[1].Name, QStringLiteral("N"));
    // An unknown name gives an element with an empty name instead of an exception, so callers test
    // Name.
    EXPECT_TRUE(FindElement("MLIN").Name.isEmpty());
}

TEST(ElementDefinitions, FaultsNameTheirCause)
{
    QTemporaryDir dir;
    struct TCase {
        const char *text;
        const char *message;
    };
    // Messages carry the file's bare name without its directory and a line number counted from 1.
    for (const TCase &c :
         {TCase{"VER 3\nEND\n",
                "Properties.dat, line 1: The first line is \"VER 2\", the version of element definitions this "
                "program reads."},
          TCase{"VER 2\nELEMENT X X PART X X\nEND\n",
                "Properties.dat, line 2: An element's kind is COMP or SUBST, not \"PART\"."},
          TCase{"VER 2\nRES R COMP\n", "Properties.dat, line 2: \"ELEMENT\" is expected here, not \"RES\"."}}) {
        SCOPED_TRACE(c.text);
        try {
            LoadElementDefinitions(Write(dir, c.text));
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            // Wrapping what() in a string compares the characters; two char pointers would be
            // compared by address.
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

// Every element built so far finds the properties its class reads in the shipped definitions.
TEST(ElementDefinitions, ShippedElementsCarryWhatTheirClassesRead)
{
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    // An empty list still checks that the keyword is defined and has an id.
    const std::pair<const char *, std::vector<const char *>> reads[] = {
        {"PORT", {"P", "Z"}},
        {"RES", {"R", "Temp"}},
        {"SMRES", {"R", "C", "L", "Temp"}},
        {"CAP", {"C"}},
        {"SMCAP", {"C", "ESR", "L"}},
        {"SLC", {"L", "C"}},
        {"PLC", {"L", "C"}},
        {"IND", {"L"}},
        {"ITRANS", {"N"}},
        {"STRANS", {"T1", "T2"}},
        {"MUT2", {"L1", "L2", "k"}},
        {"ATTEN", {"L", "Z", "Temp"}},
        {"ISOL", {"Z1", "Z2", "Temp"}},
        {"TLIN", {"Z", "EL", "F0", "A"}},
        {"TLINP", {"Z", "L", "F0", "A", "Er"}},
        {"TLIN4", {"Z", "EL", "F0"}},
        {"CLIN", {"Zo", "Ze", "EL", "F0"}},
        {"COUPLER", {"F", "CF", "L", "Z"}},
        {"HYBRID", {"F", "CF", "L", "Z"}},
        {"CIRC", {"Z1", "Z2", "Z3"}},
        {"PSHIFT", {"Phi", "Zref"}},
        {"DELAY", {"Delay", "Zref", "Conj"}},
        {"BIAST", {}},
        {"DCBLOCK", {}},
        {"DCFEED", {}},
        {"BAL4P", {}},
        {"PDIV2", {"Z", "L"}},
        {"PDIV4", {"Z", "L"}},
        {"PDIV8", {"Z", "L"}},
        {"AMP", {"G", "Z1", "Z2", "NF"}},
        {"OPAMP", {"G"}},
    };
    for (const auto &[keyword, names] : reads) {
        SCOPED_TRACE(keyword);
        const Telement e = FindElement(keyword);
        // An element that was not found has no properties to search, so the test stops here.
        ASSERT_FALSE(e.Name.isEmpty());
        EXPECT_NE(GetComponentID(keyword), CIR_UNKNOWN);
        for (const char *name : names)
            EXPECT_TRUE(std::any_of(e.PList.begin(), e.PList.end(), [&](const TdefaultProp &p) {
                // This comparison is case-sensitive, so Zo and ZO would count as different names.
                return p.Name == QLatin1String(name);
            })) << name;
    }
}

TEST(ComponentTypes, KeywordsInIdOrder)
{
    EXPECT_EQ(GetComponentID("res"), CIR_RES);
    EXPECT_EQ(GetComponentID("RES"), 1);
    // ITRAFO is the name in the enumeration, not a keyword; the keyword for that id is ITRANS.
    EXPECT_EQ(GetComponentID("ITRAFO"), CIR_UNKNOWN);
    EXPECT_EQ(GetComponentID("itrans"), CIR_ITRAFO);
    EXPECT_EQ(GetComponentID("MESFET2"), 128);
    // One past the id of MESFET2, and without a keyword of its own.
    EXPECT_EQ(int(CIR_UNKNOWN), 129);
    EXPECT_EQ(GetComponentID("TEE"), CIR_TEE);
    EXPECT_EQ(int(CIR_TEE), 118);
    EXPECT_EQ(ComponentKeyword(CIR_GND), "GND");
    EXPECT_TRUE(ComponentKeyword(CIR_UNKNOWN).isEmpty());
}

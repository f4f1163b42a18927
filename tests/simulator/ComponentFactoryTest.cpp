// The component factory and the default properties of the element
// definitions: which keywords make elements, the flattened copies, and every
// shipped element solving with nothing but its defaults.
#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "simulator/ComponentFactory.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/SPsolver.h"
#include "simulator/elements/Lumped.h"
#include "simulator/CircuitBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <set>

namespace {

// Writes text as Properties.dat into a temporary directory, loads it, and copies the element
// called name into a static. The reference returned is to that static, so a second call overwrites
// what an earlier caller still holds; finish with one element before asking for the next.
const Telement &Definitions(const char *text, const char *name)
{
    // One directory serves the calls made in a run, and opening with WriteOnly empties the file,
    // so no text of an earlier call is left behind.
    static QTemporaryDir dir;
    const QString fn = dir.filePath("Properties.dat");
    QFile f(fn);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    f.close();
    LoadElementDefinitions(fn);
    static Telement e;
    e = FindElement(name);
    return e;
}

} // namespace

TEST(ComponentFactory, ThirtyFourTypesHaveElementsOfTheirOwnType)
{
    std::set<int> made;
    // The range takes in CIR_UNKNOWN, and an id without an element of its own has to come back as
    // null, which is skipped and not counted.
    for (int t = 0; t <= CIR_UNKNOWN; ++t) {
        const std::unique_ptr<Tcircuit> c = CreateCircuitOfType(TcompType(t));
        if (!c)
            continue;
        made.insert(t);
        EXPECT_EQ(c->Ctype(), t) << ComponentKeyword(TcompType(t)).toStdString();
    }
    EXPECT_EQ(made.size(), 34u);
    // A set counts an id as 0 or 1, so the sum is 3 only when all three are there.
    EXPECT_EQ(made.count(CIR_SUBCKT) + made.count(CIR_VNA2) + made.count(CIR_NEG2), 3u);
    EXPECT_LT(*made.rbegin(), 128);
    for (const char *k : {"GND", "TEE", "MLIN", "S2P", "MESFET2", "ITRAFO", ""}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(CreateCircuitByName(k), nullptr);
    }
    const std::unique_ptr<Tcircuit> r = CreateCircuitByName("res");
    ASSERT_NE(r, nullptr);
    EXPECT_NE(dynamic_cast<Tresistor *>(r.get()), nullptr);
    EXPECT_EQ(r->Size(), 2);
    EXPECT_EQ(CreateCircuitByName("SUBCKT")->Size(), 0);
    EXPECT_EQ(CreateCircuitByName("vna2")->Size(), 2);
}

TEST(ComponentFactory, DuplicatesShareThePropertiesAndCopyThePins)
{
    Tnet net;
    Tresistor *r = Place<Tresistor>(net, {"a", "GND"}, {{"R", 75}});
    // Set by hand, so the equal node numbers checked below come from copying the pin and not from
    // a solve.
    r->getNode(1)->nNode = 4;
    r->SetDisabled(true);
    const std::unique_ptr<Tcircuit> d = DuplicateCircuit(*r);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(dynamic_cast<Tresistor *>(d.get()), nullptr);
    EXPECT_TRUE(d->Duplicate);
    EXPECT_EQ(d->DupSource, r);
    // Both elements hold the same property list, not equal copies of it; the change of R further
    // down relies on that.
    EXPECT_EQ(d->Properties, r->Properties);
    EXPECT_EQ(d->Name(), r->Name());
    EXPECT_TRUE(d->Disabled());
    ASSERT_EQ(d->Size(), 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(d->getNode(i)->Name, r->getNode(i)->Name);
        EXPECT_EQ(d->getNode(i)->nNode, r->getNode(i)->nNode);
        EXPECT_EQ(d->getNode(i)->Port(), i);
        // The pins are objects of the duplicate itself: they carry the source's names and node
        // numbers but point back to their new owner.
        EXPECT_EQ(d->getNode(i)->Circuit(), d.get());
    }
    r->SetPropertyDouble("R", 100);
    EXPECT_EQ(d->GetPropertyDouble("R"), 100);

    Tground ground; // the solver's own short: no class of the factory
    EXPECT_EQ(DuplicateCircuit(ground), nullptr);
}

TEST(ElementDefinitions, DefaultsBecomePropertiesInTheirKindsUnits)
{
    // Among the comma-separated fields the fourth is the default, the sixth the greatest value and
    // the seventh the visibility, which TRUE and 1 both switch on. The float,cap line shows that
    // kinds and units may be in lower case.
    const Telement &e = Definitions("VER 2\nELEMENT X X COMP X NONE Test\n"
                                    "  PROP=FLOAT,PDB,P,30,0,1e3,TRUE,Power\n"
                                    "  PROP=FLOAT,GDB,G,3,1,1e3,FALSE,Gain\n"
                                    "  PROP=float,cap,C,2.2e-12,0,1,TRUE,Capacitance\n"
                                    "  PROP=INT,NONE,N,7,1,99,1,Count\n"
                                    "  PROP=NET,NONE,Net,amp.s2p,0,0,TRUE,Source\n"
                                    "  PROP=ODD,ODD,S,text,0,0,FALSE,Unknown words\n"
                                    "END\nEND\n",
                                    "x");
    ASSERT_EQ(e.PList.size(), 6u);
    ASSERT_NE(FindDefaultProp(e, "g"), nullptr);
    EXPECT_EQ(FindDefaultProp(e, "nothing"), nullptr);

    const std::unique_ptr<TpropertyList> list = MakeDefaultProperties(e);
    const Tproperty &P = *list->find("P");
    // The stored value is in watts, 10^((30 - 30) / 10) = 1, while GetScaledValue goes back to the
    // 30 of the file.
    EXPECT_NEAR(P.Value, 1.0, 1e-15); // 30 dBm
    EXPECT_EQ(P.ScaleIndex, 12);
    EXPECT_EQ(P.ScaleText(), "dBm");
    EXPECT_NEAR(P.GetScaledValue(), 30, 1e-12);
    EXPECT_EQ(P.FmaxVal, 1e3);
    EXPECT_TRUE(P.IsValue);
    const Tproperty &G = *list->find("G");
    // Gain in dB is kept as a power ratio, 10^(3 / 10) = 1.995.
    EXPECT_NEAR(G.Value, 1.9952623149688795, 1e-15);
    EXPECT_EQ(G.ScaleText(), "dB");
    EXPECT_FALSE(G.Visible);
    const Tproperty &C = *list->find("C");
    EXPECT_EQ(C.Value, 2.2e-12);
    EXPECT_EQ(C.UnitType, UTCap);
    EXPECT_EQ(C.ScaleText(), "pF");
    const Tproperty &N = *list->find("N");
    EXPECT_EQ(N.Proptype, PT_Int);
    EXPECT_EQ(N.Valueint, 7);
    EXPECT_TRUE(N.Visible);
    const Tproperty &Net = *list->find("Net");
    EXPECT_EQ(Net.Proptype, PT_Net);
    EXPECT_EQ(Net.ValueString, "amp.s2p");
    EXPECT_FALSE(Net.IsValue);
    // Words the loader does not know are no error; the property becomes a string without a unit.
    const Tproperty &S = *list->find("S");
    EXPECT_EQ(S.Proptype, PT_string);
    EXPECT_EQ(S.UnitType, UTnone);

    // A copy is spoilt, so the loaded definition keeps its good default. The comma makes the text
    // no number, and the fault appears when the property is made.
    TdefaultProp bad = *FindDefaultProp(e, "C");
    bad.Value = "2,2p";
    EXPECT_THROW(bad.MakeProp(), EConvertError);
}

TEST(ElementDefinitions, AnElementOfOnlyElemHasExactlyThatElementsProperties)
{
    const Telement &e = Definitions("VER 2\nELEMENT A A COMP A NONE First\n  PROP=FLOAT,RES,R,50,0,1e9,TRUE,R\n"
                                    "  PROP=FLOAT,TEMP,Temp,300.15,0,1e4,FALSE,T\nEND\n"
                                    "ELEMENT B B COMP B NONE Second\n  ELEM a\nEND\nEND\n",
                                    "B");
    const Telement a = FindElement("A");
    ASSERT_EQ(e.PList.size(), a.PList.size());
    for (std::size_t i = 0; i < a.PList.size(); ++i) {
        EXPECT_EQ(e.PList[i].Name, a.PList[i].Name);
        EXPECT_EQ(e.PList[i].Value, a.PList[i].Value);
        EXPECT_EQ(e.PList[i].UnitType, a.PList[i].UnitType);
    }
    // Properties are inherited but the help file is not: without a Help line it is the element's
    // own name with .htm.
    EXPECT_EQ(e.Helpfile, "B.htm");
}

// Every shipped element with a class, given only its default properties and
// a port on each pin, solves to finite S and noise matrices.
TEST(ElementDefinitions, EveryShippedElementSolvesWithItsDefaults)
{
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    int solved = 0;
    std::set<int> defined;
    for (const Telement &def : ElementDefinitions()) {
        std::unique_ptr<Tcircuit> c = CreateCircuitByName(def.Name);
        if (!c)
            continue;
        // Counted before the skip below, so the 34 types include the three that are not solved.
        defined.insert(c->Ctype());
        if (c->Ctype() == CIR_SUBCKT || c->Ctype() == CIR_VNA2 || c->Ctype() == CIR_PORT)
            continue; // they stand on sources of the project; ports place themselves
        SCOPED_TRACE(def.Name.toStdString());
        c->SetProperties(MakeDefaultProperties(def));
        c->SetName(def.RefDesig + "1");
        Tnet net;
        // Read now because c is moved into the netlist before the results are checked.
        const int pins = c->Size();
        for (int i = 1; i <= pins; ++i) {
            // Each pin gets a net of its own and the port of the same number, so the matrices have
            // one row for each pin.
            c->setNode(i, "n" + QString::number(i), false);
            PlacePort(net, i, "n" + QString::number(i));
        }
        net.insertCircuit(std::move(c));
        Tspsolver solver;
        solver.Subnet = &net;
        // ASSERT leaves the test at the first element that throws, before its result matrices are
        // read.
        ASSERT_NO_THROW(solver.solve(Tdoublearray{1e8, 1e9}, true));
        for (const TCmatrix *m : {&solver.Results[1], &solver.Nresults[1]})
            for (int r = 0; r < pins; ++r)
                for (int k = 0; k < pins; ++k)
                    EXPECT_TRUE(std::isfinite((*m)(r, k).r) && std::isfinite((*m)(r, k).i));
        ++solved;
    }
    // Every element class has its definition.
    EXPECT_EQ(defined.size(), 34u);
    // The 34 types less SUBCKT, VNA2 and PORT.
    EXPECT_EQ(solved, 31);
}

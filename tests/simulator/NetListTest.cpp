#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "simulator/NetList.h"
#include "simulator/elements/Lumped.h"

#include <cmath>

namespace {

std::unique_ptr<Tcircuit> Named(std::unique_ptr<Tcircuit> c, const QString &name, const QString &n1 = {},
                                const QString &n2 = {})
{
    c->SetName(name);
    if (c->Size() >= 1)
        c->setNode(1, n1, false);
    if (c->Size() >= 2)
        c->setNode(2, n2, false);
    return c;
}

std::unique_ptr<Tcircuit> Port(int number, double Z, const QString &net)
{
    auto p = std::make_unique<Tport>();
    p->Addproperty("P", number, false);
    p->Properties->find("P")->Proptype = PT_Int;
    p->Properties->find("P")->Valueint = number;
    p->Addproperty("Z", Z, false);
    p->SetName("P" + QString::number(number));
    p->setNode(1, net, false);
    return p;
}

} // namespace

TEST(Circuit, PinsMatricesAndAccessors)
{
    Tcircuit c(3);
    EXPECT_EQ(c.Ctype(), CIR_UNKNOWN);
    EXPECT_TRUE(c.Original());
    EXPECT_EQ(c.Inserted(), -1);
    EXPECT_EQ(c.getNode(2)->Port(), 2);
    EXPECT_EQ(c.getNode(2)->Circuit(), &c);
    EXPECT_EQ(c.MatrixS.GetRows(), 3);
    c.setS(1, 1, 0);
    EXPECT_EQ(c.getS(1, 1), Tcomplex(1e-20, 0));
    c.setN(1, 1, 0);
    EXPECT_EQ(c.getN(1, 1), Tcomplex(0, 0));
    c.setS(1, 2, Tcomplex(0.5, -0.25));
    c.setNode(1, "a", true);
    Tnode *kept = c.getNode(1);
    c.setSize(3);
    EXPECT_EQ(c.getNode(1), kept) << "the same size keeps pins and matrices";
    EXPECT_EQ(c.getS(1, 2), Tcomplex(0.5, -0.25));
    c.setNode(2, "b", 7);
    EXPECT_EQ(c.getNode(2)->Node(), 7);

    Tnode n;
    n.AddFreq(2e9, 1, 50);
    n.AddFreq(1e9, 2, 25);
    n.AddZl(2e9, 75);
    n.AddFreq(2e9, 3, 10);
    ASSERT_EQ(n.PowerCount(), 2);
    EXPECT_EQ(n.Signals().PowerArray[0].Freq, 1e9);
    EXPECT_EQ(n.Signals().PowerArray[1].Level, Tcomplex(4, 0));
    EXPECT_EQ(n.Signals().PowerArray[1].Z, Tcomplex(75, 0));
}

TEST(Circuit, PinSignalsAreEmptyUntilWrittenAndStayWithTheirPin)
{
    Tcapacitor c;
    c.setNode(1, "a", 3);
    const Tnode &pin = *c.getNode(1);
    EXPECT_EQ(pin.PowerCount(), 0);
    EXPECT_TRUE(pin.Signals().Sampled.empty());
    EXPECT_EQ(pin.Signals().ACV, Tcomplex());
    EXPECT_EQ(pin.Signals().DCI, 0);

    c.getNode(1)->AddFreq(1e9, 2, 50);
    c.getNode(1)->Signals().Sampled = {1, 2};
    c.getNode(1)->Signals().DCV = 1.5;
    ASSERT_EQ(pin.PowerCount(), 1);
    // A copy's pin has the name, number and port, not the signals.
    const std::unique_ptr<Tcircuit> copy = c.clone();
    EXPECT_EQ(copy->getNode(1)->Name, u"a");
    EXPECT_EQ(copy->getNode(1)->Node(), 3);
    EXPECT_EQ(copy->getNode(1)->Port(), 1);
    EXPECT_EQ(copy->getNode(1)->Circuit(), copy.get());
    EXPECT_EQ(copy->getNode(1)->PowerCount(), 0);
    EXPECT_EQ(copy->getNode(1)->Signals().DCV, 0);
    // A new system empties the power and sample lists and keeps the rest.
    c.Addproperty("C", 1e-12, false);
    c.InitSYS();
    EXPECT_EQ(pin.PowerCount(), 0);
    EXPECT_TRUE(pin.Signals().Sampled.empty());
    EXPECT_EQ(pin.Signals().DCV, 1.5);
}

TEST(Circuit, PortsOpensAndTees)
{
    for (double Z : {50.0, 0.0, 100.0}) {
        SCOPED_TRACE(Z);
        auto p = Port(1, Z, "a");
        p->InitSP();
        EXPECT_EQ(p->getS(1, 1), Tcomplex((Z - 50) / (Z + 50), 0));
        EXPECT_TRUE(p->IsPort);
        EXPECT_EQ(p->Ctype(), CIR_PORT);
    }
    Topen open;
    EXPECT_EQ(open.getS(1, 1), Tcomplex(1, 0));
    Ttee tee;
    EXPECT_EQ(tee.Ctype(), CIR_TEE);
    EXPECT_NEAR(tee.getS(1, 1).r, -1.0 / 3, 1e-15);
    EXPECT_NEAR(tee.getS(2, 3).r, 2.0 / 3, 1e-15);
}


// The solver makes its tees, opens and grounds in one memory block: each is
// the same element as one made on the heap, the ones the block has no room
// for go to the heap, and the block lasts until the last of them is deleted,
// in whatever order and by whichever owner.
TEST(Circuit, ElementsMadeInAMemoryBlockWorkAndGoWithTheirBlock)
{
    // Room for one tee whole, and no second.
    std::shared_ptr<TMemoryBlock> block =
        TMemoryBlock::Make(sizeof(Ttee) + 3 * sizeof(Tnode) + 2 * 9 * sizeof(Tcomplex) + 128);
    ASSERT_TRUE(block);
    const std::weak_ptr<TMemoryBlock> watch = block;
    std::unique_ptr<Ttee> first, second;
    std::unique_ptr<Tground> ground;
    {
        const TMatrixAllocator storage(block);
        first = MakeIn<Ttee>(storage);
        second = MakeIn<Ttee>(storage); // no room left for the element itself
        ground = MakeIn<Tground>(storage);
    }
    EXPECT_TRUE(block->Holds(first.get()));
    EXPECT_TRUE(block->Holds(first->MatrixS.data()));
    EXPECT_TRUE(block->Holds(first->getNode(3)));
    EXPECT_FALSE(block->Holds(second.get()));
    block.reset();

    const Ttee heap;
    for (const Ttee *tee : {first.get(), second.get()}) {
        EXPECT_EQ(tee->Ctype(), CIR_TEE);
        EXPECT_EQ(tee->Size(), 3);
        EXPECT_EQ(tee->getNode(3)->Circuit(), tee);
        EXPECT_EQ(tee->getNode(3)->Port(), 3);
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) {
                EXPECT_EQ(tee->getS(r, c), heap.getS(r, c));
                EXPECT_EQ(tee->getN(r, c), Tcomplex(0, 0));
            }
    }
    EXPECT_EQ(ground->getS(1, 1), Tcomplex(-1, 0));
    // A duplicate's pins and matrices go to the heap; it shares its
    // source's property list, which lies in the block.
    std::unique_ptr<Tcircuit> copy = first->clone();
    EXPECT_FALSE(watch.lock()->Holds(copy.get()));
    EXPECT_FALSE(watch.lock()->Holds(copy->MatrixS.data()));

    Tnet net;
    net.insertCircuit(std::move(first));
    net.insertCircuit(std::move(ground));
    second.reset();
    EXPECT_FALSE(watch.expired()) << "the net's elements still lie in the block";
    // Taken out as the solver takes out its own: not parked, deleted.
    const std::vector<Tcircuit *> made{net.Circuits(0), net.Circuits(1)};
    for (Tcircuit *c : made)
        c->SetOriginal(false);
    net.removeCircuits(made);
    EXPECT_EQ(copy->getS(2, 3), heap.getS(2, 3));
    EXPECT_EQ(copy->Properties->count(), 0);
    EXPECT_FALSE(watch.expired()) << "the duplicate holds the property list";
    copy.reset();
    EXPECT_TRUE(watch.expired());
}
namespace {

// An element whose constructor fails when it is made, its property already added.
class TrefusingElement : public Tcircuit {
public:
    TrefusingElement() : Tcircuit(2)
    {
        Addproperty(QStringLiteral("R"), 1, false);
        throw ETrellinError("refused");
    }
};

} // namespace

TEST(Circuit, ElementsMadeInTheirNetlistsArenaLieTogetherAndOutliveTheNetlist)
{
    Tinductor heap;
    heap.Addproperty(QStringLiteral("L"), 5e-9, false);
    heap.InitSP();
    heap.CalcSP(1e9);
    std::weak_ptr<TMemoryBlock> watch;
    std::unique_ptr<Tcircuit> taken, copy;
    {
        Tnet net;
        {
            const TelementScope placed(net.ElementArena());
            auto l = std::make_unique<Tinductor>();
            const Tproperty *L = l->Addproperty(QStringLiteral("L"), 5e-9, false);
            l->setNode(1, QStringLiteral("a"), false);
            l->setNode(2, QStringLiteral("b"), false);
            const std::shared_ptr<TMemoryBlock> block = net.ElementArena().BlockHolding(l.get());
            ASSERT_TRUE(block);
            watch = block;
            for (const void *part : {static_cast<const void *>(l->getNode(2)), static_cast<const void *>(l->MatrixS.data()),
                                     static_cast<const void *>(l->MatrixN.data()),
                                     static_cast<const void *>(l->Properties.get()), static_cast<const void *>(L)})
                EXPECT_TRUE(block->Holds(part));
            Tcircuit *e = net.insertCircuit(std::move(l));
            // A duplicate made there lies there too, its pins and matrices its own.
            copy = e->clone();
            EXPECT_TRUE(block->Holds(copy.get()));
            EXPECT_TRUE(block->Holds(copy->MatrixS.data()));
            EXPECT_NE(copy->MatrixS.data(), e->MatrixS.data());
            EXPECT_EQ(copy->Properties, e->Properties);
            // A constructor that throws leaves its memory to the block (and
            // one on the heap gives it back): nothing freed that was not allocated.
            EXPECT_THROW(std::make_unique<TrefusingElement>(), ETrellinError);
        }
        EXPECT_THROW(std::make_unique<TrefusingElement>(), ETrellinError);
        // Outside the scope: the heap, as before.
        const auto outside = std::make_unique<Tcapacitor>();
        const auto property = std::make_unique<Tproperty>(QStringLiteral("C"));
        EXPECT_FALSE(net.ElementArena().BlockHolding(outside.get()));
        EXPECT_FALSE(net.ElementArena().BlockHolding(outside->MatrixS.data()));
        EXPECT_FALSE(net.ElementArena().BlockHolding(property.get()));
        taken = net.ExtractCircuit(net.Circuits(0));
    }
    // The netlist is gone; what was taken out of it, and the duplicate, work on.
    ASSERT_FALSE(watch.expired());
    for (Tcircuit *e : {taken.get(), copy.get()}) {
        e->InitSP();
        e->CalcSP(1e9);
        EXPECT_EQ(e->getNode(2)->Name, "b");
        EXPECT_EQ(e->getNode(2)->Circuit(), e);
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c)
                EXPECT_EQ(e->getS(r, c), heap.getS(r, c));
    }
    taken.reset();
    EXPECT_FALSE(watch.expired()) << "the duplicate lies in the block";
    copy.reset();
    EXPECT_TRUE(watch.expired());
}

// However many elements a netlist is reserved for (small pages first, or a
// huge page at once), every element and its parts lie in one block of its
// arena and compute what one made on the heap does.
TEST(Circuit, ElementsOfAReservedArenaLieInItsBlocksWhateverTheCount)
{
    Tcapacitor heap;
    heap.Addproperty(QStringLiteral("C"), 2e-12, false);
    heap.InitSP();
    heap.CalcSP(1e9);
    for (const int count : {0, 10, 100, 3000}) {
        SCOPED_TRACE(count);
        Tnet net;
        const TelementScope placed(net.ElementArena());
        net.ElementArena().Reserve(count);
        for (int k = 0; k < std::max(count, 1); ++k) {
            auto c = std::make_unique<Tcapacitor>();
            const Tproperty *C = c->Addproperty(QStringLiteral("C"), 2e-12, false);
            const std::shared_ptr<TMemoryBlock> block = net.ElementArena().BlockHolding(c.get());
            ASSERT_TRUE(block);
            for (const void *part :
                 {static_cast<const void *>(c->getNode(2)), static_cast<const void *>(c->MatrixS.data()),
                  static_cast<const void *>(c->Properties.get()), static_cast<const void *>(C)})
                ASSERT_TRUE(block->Holds(part));
            net.insertCircuit(std::move(c));
        }
        Tcircuit *last = net.Circuits(net.Count() - 1);
        last->InitSP();
        last->CalcSP(1e9);
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c)
                EXPECT_EQ(last->getS(r, c), heap.getS(r, c));
    }
}

TEST(Circuit, PropertiesBoundToTheNetlist)
{
    Tnet net;
    net.SetParameters({"Rbase = 25"});
    const QStringList eqs = {"R2 = 2 * Rbase", "f0 = 1e9"};
    net.SetEquations(&eqs);
    auto r = std::make_unique<Tresistor>();
    r->SetName("R1");
    Tproperty *R = r->Addproperty("R", 10, false);
    R->UnitType = UTRes;
    R->ScaleIndex = 6; // kohm
    Tresistor *res = static_cast<Tresistor *>(net.insertCircuit(std::move(r)));
    EXPECT_EQ(res->GetPropertyDouble("r"), 10);
    R->SetPropScaled("R2");
    EXPECT_EQ(res->GetPropertyDouble("R"), 50e3) << "a bound value is in the display unit";
    R->SetPropScaled("Rbase / 5 + 1");
    EXPECT_EQ(res->GetPropertyDouble("R"), 6e3);
    res->Addproperty("Sections", 0, false)->ValueString = "Rbase / 10";
    res->Properties->find("Sections")->IsValue = false;
    EXPECT_EQ(res->getPropertyInt("Sections"), 2) << "2.5 rounds to the even neighbour";
    R->SetPropScaled("Rmissing");
    try {
        res->GetPropertyDouble("R");
        ADD_FAILURE() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_EQ(std::string(e.what()), "Unknown identifier -Rmissing in property \"R\"");
    }
    R->SetPropScaled("2 *");
    EXPECT_THROW(res->GetPropertyDouble("R"), EParserException);
    try {
        res->GetPropertyDouble("Q");
        ADD_FAILURE() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_EQ(std::string(e.what()), "R1-Property not found:-Q");
    }
    EXPECT_THROW(res->SetScaledProperty("Q", 1), ETrellinError);
    res->SetPropertyDouble("New", 3);
    res->SetPropertyString("Note", "text");
    res->SetPropertyInt("Missing", 1);
    EXPECT_EQ(res->GetPropertyDouble("New"), 3);
    EXPECT_EQ(res->getPropertyString("Note"), "text");
    EXPECT_FALSE(res->IsPropertyGiven("Missing"));

    // A sub-circuit's own parameters come first.
    Tnet sub;
    sub.SetParameters({"Rbase = 100"});
    res->subcircuit = &sub;
    R->SetPropScaled("rbase");
    EXPECT_EQ(res->GetPropertyDouble("R"), 100e3);
}

TEST(Circuit, TemperatureIsKelvinWithOneConvention)
{
    Tnet net;
    EXPECT_EQ(net.Temperature, 300.15) << "27 degrees Celsius";
    Tcircuit *plain = net.insertCircuit(std::make_unique<Tcircuit>(2));
    EXPECT_EQ(plain->GetTemperature(), 300.15);
    net.Temperature = 290;
    EXPECT_EQ(plain->GetTemperature(), 290);
    Tproperty *t = plain->Addproperty("Temp", 27, false); // a plain number: degrees Celsius
    EXPECT_NEAR(plain->GetTemperature(), 300.15, 1e-12);
    t->UnitType = UTtemp;
    t->ScaleIndex = 1;
    t->SetScaledValue(100);
    EXPECT_NEAR(plain->GetTemperature(), 373.15, 1e-12);
    Tcircuit lone(1);
    EXPECT_EQ(lone.GetTemperature(), 300.15);
}

TEST(Circuit, DuplicatesShareAndPropertyTexts)
{
    auto r = std::make_unique<Tresistor>();
    r->SetName("R7");
    Tproperty *R = r->Addproperty("R", 47, false);
    R->UnitType = UTRes;
    R->ScaleIndex = 5;
    Tproperty *hidden = r->Addproperty("Temp", 27, false);
    hidden->Visible = false;
    r->setNode(1, "in", false);
    std::unique_ptr<Tcircuit> dup = r->clone();
    EXPECT_TRUE(dup->Duplicate);
    EXPECT_NE(dynamic_cast<Tresistor *>(dup.get()), nullptr);
    EXPECT_EQ(dup->Properties, r->Properties);
    EXPECT_EQ(dup->getNode(1)->Name, "in");
    EXPECT_EQ(dup->getNode(1)->Circuit(), dup.get());
    r.reset(); // the copy keeps the shared list
    EXPECT_EQ(dup->GetPropertyDouble("R"), 47);

    EXPECT_EQ(dup->GetPropText(0, 0), QStringList{"47 ohm"});
    EXPECT_EQ(dup->GetPropText(1, 0), QStringList{"R=47 ohm"});
    const QStringList records = dup->GetPropText(2, 0);
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].startsWith("Property=\"R\",47,"));
    // The texts come from the element's own list; replacing it leaves nothing dangling.
    dup->SetProperties(std::make_unique<TpropertyList>());
    EXPECT_FALSE(dup->Duplicate);
    EXPECT_TRUE(dup->GetPropText(0, 0).isEmpty());
}

TEST(NetList, ElementsInsertRemoveAndRestore)
{
    Tnet net("main");
    std::vector<QString> warnings;
    net.OnWarning = [&](Tnet *, const QString &s) { warnings.push_back(s); };
    Tcircuit *r1 = net.insertCircuit(Named(std::make_unique<Tresistor>(), "R1", "a", "b"));
    Tcircuit *r2 = net.insertCircuit(Named(std::make_unique<Tresistor>(), "R1", "b", "GND"));
    net.insertCircuit(Port(1, 50, "a"));
    EXPECT_EQ(net.FindCircuit("R1"), r2) << "the later of two equal names";
    EXPECT_EQ(net.FindCircuit("r1"), nullptr);
    EXPECT_EQ(net.Ports(), 1);
    EXPECT_EQ(net.PortCount(), 1);
    EXPECT_EQ(net.NodeCount(), 4);
    EXPECT_EQ(r1->Subnet, &net);
    EXPECT_EQ(net.findConnectedNode(r1->getNode(2)), r2->getNode(1));
    EXPECT_EQ(net.findConnectedNode(r1->getNode(1))->Circuit()->Name(), "P1");
    EXPECT_EQ(net.findConnectedCircuitNode(r1->getNode(1)), nullptr);
    r1->Warning("is odd");
    EXPECT_EQ(warnings, std::vector<QString>{"WARNING - R1 is odd"});

    Tcircuit *joined = net.insertCircuit(std::make_unique<Tcircuit>(2));
    joined->SetOriginal(false);
    net.reducedCircuit(joined);
    EXPECT_EQ(joined->Name(), "reduced0");
    TnodeList nodes(net);
    EXPECT_TRUE(nodes.contains("gnd"));
    EXPECT_EQ(nodes.getNode("b")->nNodes(), 2);
    net.removeCircuit(r1); // parked
    EXPECT_FALSE(net.containsCircuit(r1));
    EXPECT_EQ(net.DroppedCount(), 1);
    net.deleteUnusedCircuits(&nodes); // frees the join result
    EXPECT_EQ(net.Count(), 2);
    net.getDroppedCircuits(&nodes);
    EXPECT_EQ(net.Circuits(2), r1) << "back at the end of the list";
    EXPECT_EQ(net.DroppedCount(), 0);
    std::unique_ptr<Tcircuit> out = net.removeCircuit(r2, false);
    EXPECT_EQ(out.get(), r2);
    EXPECT_EQ(net.nCircuits, 2);

    Tcircuit *aux = net.insertCircuit(std::make_unique<Topen>());
    net.insertedCircuit(aux);
    net.insertedNode(aux->getNode(1));
    EXPECT_EQ(aux->Name(), "inserted0");
    EXPECT_EQ(aux->Inserted(), 0);
    EXPECT_EQ(aux->getNode(1)->Name, "inode0");
    nodes.assignNodes();
    EXPECT_EQ(nodes.getNode("GND")->n, 0);
}

// Elements taken out together, as the solver takes out its auxiliaries: in
// the list's order or any other, the rest keeps its order, the counts follow,
// an original is parked in the order given and comes back in that order, and
// a join result is freed.
// The names the solver gives its own parts, thousands at a time: each reads
// as its prefix and number however many came before it, a name changed
// (appended to, as a copy held elsewhere may be) leaves its neighbours as
// they were, and names outlive their netlist.
TEST(NetList, NamesOfTheSolversPartsStayWhatTheyRead)
{
    std::vector<std::unique_ptr<Tcircuit>> parts;
    std::vector<QString> kept;
    {
        Tnet net;
        for (int k = 0; k < 20000; ++k) {
            auto tee = std::make_unique<Ttee>();
            net.insertedCircuit(tee.get());
            for (int p = 1; p <= 3; ++p)
                net.insertedNode(tee->getNode(p));
            parts.push_back(std::move(tee));
        }
        for (int k = 0; k < 20000; k += 997) {
            kept.push_back(parts[std::size_t(k)]->getNode(2)->Name);
            // Only its own copy changes, not the pins or elements named after it.
            kept.back() += QStringLiteral("-renamed");
            parts[std::size_t(k)]->getNode(3)->Name.append(u'x');
        }
        parts.resize(10000); // the later half goes before the netlist does
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Tcircuit &tee = *parts[k];
        ASSERT_EQ(tee.Name(), "inserted" + QString::number(k));
        ASSERT_EQ(tee.Inserted(), int(k));
        ASSERT_EQ(tee.getNode(1)->Name, "inode" + QString::number(3 * k));
        ASSERT_EQ(tee.getNode(2)->Name, "inode" + QString::number(3 * k + 1));
        // Read as a C string too (qUtf16Printable, a wide-character call): it ends where the name does.
        ASSERT_EQ(tee.getNode(2)->Name.utf16()[tee.getNode(2)->Name.size()], 0) << k;
        ASSERT_EQ(tee.getNode(3)->Name, "inode" + QString::number(3 * k + 2) + (k % 997 == 0 ? "x" : ""));
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], "inode" + QString::number(3 * 997 * i + 1) + "-renamed");

    // A name left the only holder of its buffer (the first in it, or one
    // further on) grows and shrinks as any string does.
    for (const int which : {0, 5}) {
        QString last;
        {
            Tnet net;
            std::vector<std::unique_ptr<Tcircuit>> opens;
            for (int k = 0; k < 10; ++k) {
                opens.push_back(std::make_unique<Topen>());
                net.insertedNode(opens.back()->getNode(1));
            }
            last = opens[std::size_t(which)]->getNode(1)->Name;
        }
        last.append(QString(3000, u'y'));
        EXPECT_EQ(last, "inode" + QString::number(which) + QString(3000, u'y'));
        last.chop(3000);
        last.squeeze();
        EXPECT_EQ(last, "inode" + QString::number(which));
    }
}

TEST(NetList, ElementsTakenOutTogetherInAnyOrder)
{
    struct Tcase {
        const char *name;
        std::vector<int> taken; // places in the net of six: R0 R1 P1 R3 R4 R5
    };
    const Tcase cases[] = {
        {"in the list's order", {0, 2, 3, 5}},
        {"backwards", {5, 3, 2, 0}},
        {"scattered", {3, 0, 5, 2}},
        {"one", {4}},
        {"all", {1, 0, 2, 3, 4, 5}},
        {"none", {}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        Tnet net;
        std::vector<Tcircuit *> placed;
        for (int i = 0; i < 6; ++i) {
            std::unique_ptr<Tcircuit> e =
                i == 2 ? Port(1, 50, "a") : Named(std::make_unique<Tresistor>(), "R" + QString::number(i), "a", "b");
            Tcircuit *in = net.insertCircuit(std::move(e));
            in->SetOriginal(i != 3); // R3 is a join result: freed when taken out
            placed.push_back(in);
        }
        std::vector<Tcircuit *> given;
        for (int i : c.taken)
            given.push_back(placed[std::size_t(i)]);
        net.removeCircuits(given);

        std::vector<Tcircuit *> kept, parked;
        for (int i = 0; i < 6; ++i)
            if (std::find(c.taken.begin(), c.taken.end(), i) == c.taken.end())
                kept.push_back(placed[std::size_t(i)]);
        for (int i : c.taken)
            if (i != 3)
                parked.push_back(placed[std::size_t(i)]);
        ASSERT_EQ(net.Count(), int(kept.size()));
        for (std::size_t k = 0; k < kept.size(); ++k)
            EXPECT_EQ(net.Circuits(int(k)), kept[k]) << k;
        EXPECT_EQ(net.nCircuits, int(kept.size()));
        const bool portTaken = std::find(c.taken.begin(), c.taken.end(), 2) != c.taken.end();
        EXPECT_EQ(net.Ports(), portTaken ? 0 : 1);
        EXPECT_EQ(net.DroppedCount(), int(parked.size()));

        net.getDroppedCircuits(nullptr);
        ASSERT_EQ(net.Count(), int(kept.size() + parked.size()));
        for (std::size_t k = 0; k < kept.size(); ++k)
            EXPECT_EQ(net.Circuits(int(k)), kept[k]) << "kept " << k;
        for (std::size_t k = 0; k < parked.size(); ++k)
            EXPECT_EQ(net.Circuits(int(kept.size() + k)), parked[k]) << "parked " << k;
        EXPECT_EQ(net.Ports(), 1);
    }
}

// The solver's own parts taken out at once, wherever they lie: freed
// (originals or not), the rest in its order with its counts, nothing parked.
TEST(NetList, InsertedElementsTakenOutAtOnce)
{
    for (const int every : {1, 2, 3}) {
        SCOPED_TRACE(every);
        Tnet net;
        std::vector<Tcircuit *> kept;
        std::vector<std::weak_ptr<TMemoryBlock>> inserted;
        for (int i = 0; i < 9; ++i) {
            if (i % every == 0) {
                // Each in a block of its own: the block goes when the element does.
                const TMatrixAllocator own(TMemoryBlock::Make(4096));
                inserted.push_back(own.Block());
                auto tee = MakeIn<Ttee>(own);
                net.insertedCircuit(tee.get());
                tee->SetOriginal(i % 2 == 0);
                net.insertCircuit(std::move(tee));
            }
            std::unique_ptr<Tcircuit> e =
                i == 4 ? Port(1, 50, "a") : Named(std::make_unique<Tresistor>(), "R" + QString::number(i), "a", "b");
            kept.push_back(net.insertCircuit(std::move(e)));
        }
        net.removeInserted();
        ASSERT_EQ(net.Count(), int(kept.size()));
        for (std::size_t k = 0; k < kept.size(); ++k)
            EXPECT_EQ(net.Circuits(int(k)), kept[k]) << k;
        EXPECT_EQ(net.nCircuits, int(kept.size()));
        EXPECT_EQ(net.Ports(), 1);
        EXPECT_EQ(net.DroppedCount(), 0);
        for (const auto &block : inserted)
            EXPECT_TRUE(block.expired());
    }
}

TEST(NetList, ParameterLines)
{
    Tnet net;
    net.SetParameters({"gain = 10", "gain=1.5e-3", "2gain=1", "my gain=1", "gain=10p", "gain", "  Lb_2 = -.5  "});
    ASSERT_EQ(net.Parameters.size(), 3u);
    EXPECT_EQ(net.Parameters[0]->value, 10);
    EXPECT_EQ(net.Parameters[1]->value, 0.0015);
    EXPECT_EQ(net.Parameters[1]->index, 1);
    EXPECT_TRUE(net.Parameters[1]->isparam);
    EXPECT_EQ(net.Parameters[2]->name, "Lb_2");
    EXPECT_EQ(net.findParam("GAIN"), net.Parameters[0].get());
    EXPECT_EQ(net.Equations->IVcount(), 3) << "the parameters reach the equations without equation text";
    net.SetParam("GAIN", 4);
    EXPECT_EQ(net.Parameters.size(), 4u) << "SetParam compares names exactly";
    EXPECT_EQ(net.Equations->Parser().Evaluate("lb_2 * 2"), -1);
    net.SetParam("Lb_2", "1.5");
    EXPECT_EQ(net.Equations->Parser().Evaluate("lb_2 * 2"), 3);
    net.SetParam("Lb_2", "nonsense");
    EXPECT_EQ(net.Parameters[2]->value, 1.5);

    // The flattened netlist shares its schematic's equations.
    Tnet flat;
    flat.SetEquations(net.Equations);
    EXPECT_EQ(flat.Equations->GetValue("gain"), 10);
}

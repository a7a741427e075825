// Deep copies of a case, its system and the parts below it: what is copied, what is
// shared on purpose, how flows are derived, and what a failing copy leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/ole_date.h"
#include "drev/model/model.h"
#include "drev/storage/deep_copy.h"
#include "drev/test/errors.h"

namespace drev::storage {
namespace {

using namespace drev::model;
using drev::test::errorNumberOf;

// ------------------------------------------------------------------ a case to copy

struct Components {
    // Waters built from one set point to these same objects, and a copied water keeps pointing to
    // them. That lets a test compare a copied solute's component directly with `c.na`.
    std::shared_ptr<cComponent> ca, na, cl, hco3, co3;
};

// Both names get the same text, and the molar mass is written into the quantity the new component
// already holds.
std::shared_ptr<cComponent> component(const char* name, std::int16_t charge, double molarMass) {
    auto c = std::make_shared<cComponent>();
    c->Short_Name(name);
    c->C_Name(name);
    c->Charge(charge);
    c->WM()->Value(molarMass);
    return c;
}

Components makeComponents() {
    // The values are matched to the members by position, and all five have one type. Swapping two
    // entries would still compile and give a test the wrong ion.
    return {component("Ca", 2, 40.08), component("Na", 1, 22.99), component("Cl", -1, 35.45),
            component("HCO3", -1, 61.02), component("CO3", -2, 60.01)};
}

// Writes into the quantity the owner already holds instead of replacing it. The quantity's ID is
// not touched, so a test that needs one sets it separately.
void fillQty(const std::shared_ptr<cQty>& q, double value, std::int16_t index, const char* unit, double cv = 0) {
    q->Value(value);
    q->Unit_Index(index);
    q->Unit(unit);
    q->CV(cv);
}

// Width and height are the same for all rectangles, so tests tell them apart by left and top.
void fillRect(const std::shared_ptr<cRect>& r, float left, float top) {
    r->Left(left);
    r->top(top);
    r->Width(30);
    r->Height(20);
}

// A water of `flow` gpm with four ions, two saturation entries and a warning.
std::shared_ptr<cWater> makeWater(const Components& c, double flow, double pH = 7.5) {
    auto w = std::make_shared<cWater>();
    fillQty(w->Flow(), flow, 1, "gpm", 1);
    fillQty(w->Pressure(), 120, 1, "psig");
    fillQty(w->Temperature(), 20, 1, "C");
    w->pH(pH);
    w->ID(3);
    w->Water_Type("Well Water");
    w->Lsi(0.4);
    // The order matters: tests find calcium at position 1 and sodium at position 2 of a copied
    // water.
    const std::pair<std::shared_ptr<cComponent>, double> ions[] = {{c.ca, 80}, {c.na, 300}, {c.cl, 450}, {c.hco3, 150}};
    for (const auto& [comp, mgL] : ions) {
        auto s = std::make_shared<cSolute>();
        // The solute takes the shared component itself, not a copy of it.
        s->Component(comp);
        s->Concentration()->Value(mgL);
        s->Balance_Conc()->Value(mgL);
        w->Impurities()->Add(s);
    }
    for (const char* salt : {"CaSO4", "BaSO4"}) {
        auto e = std::make_shared<cSolute>();
        // Saturation entries name the component they already hold and leave the shared ion set
        // alone.
        e->Component()->Short_Name(salt);
        e->Concentration()->Value(12);
        w->SaturatedChems()->Add(e);
    }
    w->Warnings()->Add("ZeroFlux");
    return w;
}

// Splits the feed by recovery so that permeate and concentrate add up to it: 200 at 0.5 gives 100
// and 100, and 40 at 0.1 gives 4 and 36. The ion concentrations are equal in all three waters. The
// holder can be any type with these three setters, so systems, passes, stages, vessels and
// elements share this function.
void fillStreams(const Components& c, auto& holder, double feed, double recovery) {
    holder.feed_stream(makeWater(c, feed));
    holder.permeate_stream(makeWater(c, feed * recovery));
    holder.Concentrate_Stream(makeWater(c, feed * (1 - recovery)));
}

// The ion's component belongs to this B value and is not taken from the shared set, so a test can
// demand that a B-value copy makes a new one.
std::shared_ptr<cBValue> bValue(std::int32_t id, const char* ion, double value) {
    auto b = std::make_shared<cBValue>();
    b->ID(id);
    fillQty(b->Qty(), value, 1, "gfd");
    b->Component()->Short_Name(ion);
    b->Component()->C_Name(ion);
    b->Component()->Charge(1);
    b->Component()->DiffusionCnst(1.3e-9);
    b->Component()->ID(static_cast<std::int16_t>(id));
    fillQty(b->Component()->WM(), 22.99, 1, "g/mol", 1);
    return b;
}

std::shared_ptr<cElement> makeElement(const Components& c, std::int16_t id) {
    auto e = std::make_shared<cElement>();
    e->ID(id);
    // Control ID and rectangle positions depend on the element's ID, so a copy that mixed up
    // elements or their order would show: element 2 has 1002 and a left edge of 20.
    e->Control_ID(1000 + id);
    e->ProdName("BW8-4000");
    e->Ele_Type("8040");
    fillQty(e->Effective_Surface_Area(), 37.16, 2, "m2");
    fillQty(e->Leaf_Length(), 0.95, 2, "m");
    fillQty(e->pathLength(), 1.0, 2, "m");
    fillQty(e->brineThickness(), 0.0007, 2, "m");
    fillQty(e->Hydraulic_Diameter(), 0.00035, 2, "m");
    fillQty(e->pressure_limit(), 600, 1, "psig");
    e->PressDropCoefficient(0.0013);
    e->PressDropExponent(1.7);
    e->PolarizationCoefficient(0.5);
    e->PolarizationExponent(0.3);
    e->ByPassFlowFactor(0.01);
    e->Diff_Pressure_Coefficient(1.1);
    e->Diff_Pressure_Exponent(0.9);
    e->PWTID(0.75);
    e->PWTLength(40);
    fillRect(e->Coordinate(), 10.0F * id, 5);
    fillRect(e->pos(), 11.0F * id, 6);
    auto m = e->Membrane();
    m->ID(4);
    m->MType("BW-400");
    m->MTypeCode("BW");
    fillQty(m->A_value(), 0.11, 1, "gfd/psig");
    m->fouling_factor(0.85);
    m->leakage_factor(0.02);
    m->A_TCF_Factor_Hi(2640);
    m->BVal_pH_CO_C(0.3);
    m->BVal_pH_CO_CalcType(2);
    // This flag and the next are set to 1 because a new membrane has 0 and the copy is expected to
    // leave them at 0.
    m->MiscCheck(1);
    m->CanCalcBoron(1);
    // Two entries in this list let a test check the order as well as the content.
    m->B_value_Na_stream()->Add(bValue(1, "Na", 0.02));
    m->B_value_Na_stream()->Add(bValue(2, "Cl", 0.03));
    m->B_value_Mg_stream()->Add(bValue(3, "Mg", 0.004));
    m->B_value_Ca_stream()->Add(bValue(4, "Ca", 0.003));
    fillStreams(c, *e, 40, 0.1);
    return e;
}

std::shared_ptr<cStage> makeStage(const Components& c, std::int16_t id) {
    auto stage = std::make_shared<cStage>();
    stage->ID(id);
    stage->Stage_Name("Stage " + std::to_string(id));
    stage->Control_ID(500 + id);
    // Gives 4 vessels for stage 1 and 3 for stage 2. The ID must stay below 5 for the count to
    // remain positive.
    stage->Num_PVs(static_cast<std::int16_t>(5 - id));
    stage->RecircleFrom(1);
    stage->RecircleRatio(0.1);
    // The option, the control ID and the endpoint types below are not carried over by a copy. They
    // get non-default values here so that an unwanted copy would be noticed.
    stage->BoosterPumpOption("Spec");
    stage->BoosterPump()->ID(id);
    stage->BoosterPump()->Efficiency(0.77);
    fillQty(stage->BoosterPump()->Pressure(), 30, 1, "psig", 1);
    fillQty(stage->BackPressure(), 5, 1, "psig", 1);
    // Set by hand because fillQty leaves the ID alone; the copied stage must show the same 9.
    stage->BackPressure()->ID(9);
    fillQty(stage->PressDropInPlumbing(), 4, 1, "psig", 1);
    stage->Feed_source_type(200);
    stage->Feed_source_Idx(1);
    stage->permeate_destination_type(111);
    stage->Concentrate_destination_type(121);
    fillRect(stage->Coordinate(), 1, 2);
    fillStreams(c, *stage, 200, 0.5);
    // The recirculation stream is no part of the three that fillStreams sets, so it needs its own
    // water, with a flow no other stream of the stage has.
    stage->RecircleStream(makeWater(c, 10));
    // The vessel is filled in place through the list that holds it, so no call to add it follows.
    auto vessel = stage->PressureVessels()->PV();
    vessel->ID(1);
    vessel->PV_Name("Pressure Vessel");
    vessel->Control_ID(77);
    vessel->Num_Elements(3);
    fillRect(vessel->Coordinate(), 100, 100);
    fillRect(vessel->pos(), 101, 101);
    // The number of elements added must agree with the Num_Elements value set above.
    for (std::int16_t e = 1; e <= 3; ++e) vessel->Elements()->Add(makeElement(c, e));
    fillStreams(c, *vessel, 50, 0.5);
    return stage;
}

std::shared_ptr<cSystemPass> makePass(const Components& c, std::int16_t id) {
    auto pass = std::make_shared<cSystemPass>();
    pass->ID(id);
    pass->PassNum(id);
    // The name is held as a Variant, so the text is wrapped here and read back through text().
    pass->Pass_Name(Variant("Pass " + std::to_string(id)));
    pass->Control_ID(40 + id);
    pass->Recovery(0.5);
    pass->Conc_Ratio(0.05);
    pass->fouling_factor(0.9);
    pass->SideStream(3);
    pass->RecircFrom(2);
    pass->RecircOption(1);
    pass->StageRecirc(true);
    fillQty(pass->ExitPressure(), 10, 1, "psig", 1);
    fillQty(pass->TotalArea(), 2400, 1, "ft2", 1);
    fillQty(pass->Ave_Flux(), 14, 1, "gfd");
    fillRect(pass->PassRect(), 1, 1);
    fillRect(pass->pos(), 2, 2);
    fillRect(pass->Coordinate(), 3, 3);
    // A copied pass takes the pump's efficiency, pressure and set point but not this ID, which
    // reads -1 in the copy.
    pass->Pump()->ID(7);
    pass->Pump()->Efficiency(0.82);
    fillQty(pass->Pump()->Pressure(), 150, 1, "psig", 1);
    fillQty(pass->Pump()->Set_Point(), 50, 1, "gpm", 1);
    pass->SideFeed()->pH(6.5);
    pass->SideFeed()->DegasData(0.9);
    pass->SideFeed()->DegasOption(1);
    pass->SideFeed()->Dosing_Chem()->ID(2);
    pass->SideFeed()->Dosing_Chem()->RName("HCl");
    fillQty(pass->SideFeed()->Dosing_Amt(), 4.5, 1, "mg/l", 1);
    pass->Feed_source_type(212);
    pass->Feed_source_Idx(1);
    pass->Permeate_Target_Type(101);
    pass->Concentrate_Target_type(102);
    // A design warning belongs to a calculated result; the copied pass must come out with an empty
    // list.
    pass->DesignInfo()->Add("ZeroFlux");
    fillStreams(c, *pass, 100, 0.5);
    for (std::int16_t s = 1; s <= 2; ++s) pass->Stages()->Add(makeStage(c, s));
    return pass;
}

// Builds a case with non-default values at each level, so that a test can tell a copied value from
// the default of a new object. With two passes, two stages each and three elements per vessel it
// holds 12 elements.
std::shared_ptr<cDREVProjItem> makeCase(const Components& c) {
    auto item = std::make_shared<cDREVProjItem>();
    item->ItemNum(4);
    item->Parent_ID(9);
    item->Note("pilot plant");
    // Note, result file names and the acid amount are filled in because a copied case must not
    // take them over.
    item->ResultFileName("/tmp/project04");
    item->ResultOverviewFileName("/tmp/project04Overview");
    // A date well in the past cannot be confused with the date of the copy.
    item->DateLastUpdated(oleDateFromYmdHms(2001, 2, 3, 4, 5, 6));
    item->EnterIons(true);
    item->ScalingAcidWater(true);
    item->ScalingRecovery(0.75);
    item->ScalingType(1);
    item->SmallCommercial(1);
    item->AcidAdded()->Value(12);
    item->Balance_Chem()->ID(1);
    item->Balance_Chem()->RName("NaCl");
    item->Balance_Chem()->Descs()->Add("Na");
    item->Balance_Chem()->Descs()->Add("Cl");
    item->Dosing_Chem()->ID(2);
    item->Dosing_Chem()->RName("HCl");
    item->Dosing_Chem()->Descs()->Add("H");
    auto salts = std::make_shared<colSpareSalts>();
    auto salt = std::make_shared<cSpareSalt>();
    salt->SaltName("CaSO4");
    salt->A_KSP(1.5);
    // The key is given beside the object, and later lookups by "CaSO4" depend on it.
    salts->Add(salt, "CaSO4");
    item->SpareSalts(salts);
    // The three feeds have flows of 100, 200 and 300, which add up to the 600 of the mixed water
    // below. Their fractions of 1/6, 2/6 and 3/6 add up to 1, and their pH values of 7.1, 7.2 and
    // 7.3 tell them apart.
    for (std::int16_t f = 1; f <= 3; ++f) {
        auto feed = makeWater(c, 100.0 * f, 7 + 0.1 * f);
        feed->FeedNum(f);
        feed->Feeding_Fraction(static_cast<float>(f) / 6.0F);
        item->WaterFeeds()->Add(feed);
    }
    item->WaterFed(makeWater(c, 600));
    item->Fed_Adjusted(makeWater(c, 600, 6.8));
    item->Fed_Rejected(makeWater(c, 150, 7.9));

    auto system = item->System();
    system->ID(7);
    system->SName("User System");
    system->Description("two passes");
    system->Recovery(0.75);
    system->EnablePWTdP(true);
    system->BlendPermeate(true);
    fillQty(system->BlendPermeateFlow(), 5, 1, "gpm");
    fillRect(system->SysRect(), 0, 0);
    fillStreams(c, *system, 100, 0.75);
    // One blend point is enough to show that a copied system starts with none.
    auto node = std::make_shared<cConvergence>();
    node->ID(1);
    system->Convergences()->Add(node);
    for (std::int16_t p = 1; p <= 2; ++p) system->Passes()->Add(makePass(c, p));
    return item;
}

// ------------------------------------------------------------------ the object graph

// Every object reachable from a case, with the kind of its place in the tree. Objects of
// a kind that a copy may share are recorded but not entered.
const std::set<std::string> kSharedKinds = {"spare salts",      "softener",  "system rectangle", "water tank",
                                            "vessel rectangle", "component", "saturation entry",
                                            "B-value list",     "B value"};

class Graph {
public:
    // Maps the address of each object to its kind. The first kind recorded for an address stays.
    // The addresses keep nothing alive, so the walked case must outlive the comparison; otherwise
    // a new object could appear at an old address.
    std::map<const void*, std::string> kinds;

    // Starting point of the walk, which goes down through waters and system to the B values. An
    // object already recorded is not entered again.
    void caseItem(cDREVProjItem& c) {
        if (!enter(&c, "case")) return;
        desc(c.Balance_Chem());
        desc(c.Dosing_Chem());
        add(c.AcidAdded(), "quantity");
        add(c.SpareSalts(), "spare salts");
        add(c.WaterFeeds(), "feed list");
        for (const auto& w : *c.WaterFeeds()) water(w);
        water(c.WaterFed());
        water(c.Fed_Adjusted());
        water(c.Fed_Rejected());
        system(*c.System());
    }

private:
    // Records the object and tells the caller whether to go on into its parts. A null pointer is
    // neither recorded nor entered.
    template <class T>
    bool add(const std::shared_ptr<T>& object, const std::string& kind) {
        return object && enter(object.get(), kind);
    }
    bool enter(const void* object, const std::string& kind) {
        // An address seen before ends the walk there, so an object reachable by two paths is
        // handled once.
        if (!kinds.emplace(object, kind).second) return false;
        // A shared kind is recorded but reported as not to be entered, because its parts are
        // shared along with it and would otherwise be flagged under kinds that must be separate.
        return kSharedKinds.count(kind) == 0;
    }
    void desc(const std::shared_ptr<cDesc>& d) {
        if (add(d, "description")) add(d->Descs(), "texts");
    }
    void water(const std::shared_ptr<cWater>& w) {
        // Leaving here also guards the reads below against a null water.
        if (!add(w, "water")) return;
        for (const auto& q : {w->Flow(), w->Pressure(), w->Temperature(), w->TDS(), w->OsmoticPressure()})
            add(q, "quantity");
        add(w->Warnings(), "texts");
        add(w->Impurities(), "solute list");
        // The loop runs whatever add returned for the list, so a water must have a solute list, if
        // only an empty one.
        for (const auto& s : *w->Impurities()) {
            if (!add(s, "solute")) continue;
            for (const auto& q : {s->Concentration(), s->Equiv_Conc(), s->Balance_Conc()}) add(q, "quantity");
            // The component is of a shared kind, so the walk stops here and does not record its
            // molar mass as a quantity.
            add(s->Component(), "component");
        }
        add(w->SaturatedChems(), "saturation list");
        for (const auto& s : *w->SaturatedChems()) add(s, "saturation entry");
    }
    void pump(const std::shared_ptr<cPump>& p) {
        if (!add(p, "pump")) return;
        for (const auto& q : {p->Pressure(), p->Set_Point(), p->PumpPower(), p->Setpoint_Tolerance()})
            add(q, "quantity");
        add(p->Coordinate(), "rectangle");
        add(p->pos(), "rectangle");
    }
    // Works for any holder with these three getters, the counterpart of fillStreams for the walk.
    template <class Holder>
    void streams(Holder& h) {
        water(h.feed_stream());
        water(h.permeate_stream());
        water(h.Concentrate_Stream());
    }
    void system(cDREVSys& s) {
        streams(s);
        add(s.BlendPermeateFlow(), "quantity");
        add(s.Softener(), "softener");
        add(s.SysRect(), "system rectangle");
        add(s.WaterTank(), "water tank");
        add(s.Convergences(), "blend list");
        // Blend points are recorded without their streams.
        for (const auto& n : *s.Convergences()) add(n, "blend point");
        add(s.Passes(), "pass list");
        for (const auto& p : *s.Passes()) pass(p);
    }
    void pass(const std::shared_ptr<cSystemPass>& p) {
        if (!add(p, "pass")) return;
        streams(*p);
        for (const auto& q : {p->ExitPressure(), p->TotalArea(), p->Ave_Flux()}) add(q, "quantity");
        for (const auto& r : {p->PassRect(), p->pos(), p->Coordinate()}) add(r, "rectangle");
        pump(p->Pump());
        // The parts of the side feed are read only if it exists and was not visited before.
        if (add(p->SideFeed(), "side feed")) {
            desc(p->SideFeed()->Dosing_Chem());
            add(p->SideFeed()->Dosing_Amt(), "quantity");
        }
        add(p->DesignInfo(), "texts");
        add(p->Stages(), "stage list");
        for (const auto& s : *p->Stages()) stage(s);
    }
    void stage(const std::shared_ptr<cStage>& s) {
        if (!add(s, "stage")) return;
        streams(*s);
        water(s->RecircleStream());
        for (const auto& q : {s->BackPressure(), s->PressDropInPlumbing(), s->Ave_Flux()}) add(q, "quantity");
        add(s->Coordinate(), "rectangle");
        add(s->pos(), "rectangle");
        pump(s->BoosterPump());
        add(s->PressureVessels(), "vessel list");
        // A stage keeps its vessel list, but the walk goes through the one vessel that the list
        // hands out.
        auto v = s->PressureVessels()->PV();
        if (!add(v, "vessel")) return;
        streams(*v);
        // Vessel rectangles have their own kind because a copy shares them, while the rectangles
        // of passes, stages, pumps and elements must be new objects.
        add(v->Coordinate(), "vessel rectangle");
        add(v->pos(), "vessel rectangle");
        add(v->Elements(), "element list");
        for (const auto& e : *v->Elements()) element(e);
    }
    void element(const std::shared_ptr<cElement>& e) {
        if (!add(e, "element")) return;
        streams(*e);
        for (const auto& q : {e->brineThickness(), e->Effective_Surface_Area(), e->Hydraulic_Diameter(),
                              e->Leaf_Length(), e->pathLength(), e->pressure_limit()})
            add(q, "quantity");
        add(e->Coordinate(), "rectangle");
        add(e->pos(), "rectangle");
        auto m = e->Membrane();
        if (!add(m, "membrane")) return;
        add(m->A_value(), "quantity");
        // Lists and B values are both shared kinds. The loop does not depend on the result for the
        // list, so the B values are recorded as well, and the walk stops at each of them.
        for (const auto& list : {m->B_value_Ca_stream(), m->B_value_Mg_stream(), m->B_value_Na_stream()}) {
            add(list, "B-value list");
            for (const auto& b : *list) {
                if (!add(b, "B value")) continue;
                add(b->Qty(), "quantity");
                if (add(b->Component(), "B-value component")) add(b->Component()->WM(), "quantity");
            }
        }
    }
};

class DeepCopyTest : public ::testing::Test {
protected:
    // Each test gets its own ion set. Cases built within one test share it, so equal component
    // pointers there do not by themselves prove that a copy was made.
    Components c = makeComponents();
};

// ------------------------------------------------------------------ a whole case

TEST_F(DeepCopyTest, CopiedCaseSharesOnlyWhatTheCopyMeansToShare) {
    auto source = makeCase(c);
    auto target = std::make_shared<cDREVProjItem>();
    CopyCase(source, target);

    // Both cases stay alive during the comparison, so an address found in both graphs means one
    // shared object.
    Graph from, to;
    from.caseItem(*source);
    to.caseItem(*target);
    // Without a lower bound the comparison below would pass trivially if the walk broke off early.
    ASSERT_GT(to.kinds.size(), 1000u) << "the walk reaches the whole tree";
    std::map<std::string, int> shared;
    // Each object of the copy is looked up among the source's. A match is allowed only for the
    // shared kinds, and the failure message names the kind that broke the rule.
    for (const auto& [object, kind] : to.kinds) {
        if (from.kinds.count(object) == 0) continue;
        ++shared[kind];
        EXPECT_TRUE(kSharedKinds.count(kind)) << "a " << kind << " of the copy is the source's own object";
    }
    // The objects shared on purpose are shared indeed.
    EXPECT_EQ(target->SpareSalts(), source->SpareSalts());
    EXPECT_EQ(target->System()->SysRect(), source->System()->SysRect());
    EXPECT_EQ(target->System()->Softener(), source->System()->Softener());
    EXPECT_EQ(target->System()->WaterTank(), source->System()->WaterTank());
    // Follows the path from case to vessel; both positions count from 1.
    auto vessel = [](cDREVProjItem& item, int p, int s) {
        return item.System()->Passes()->Item(p)->Stages()->Item(s)->PressureVessels()->PV();
    };
    // The last stage of the last pass is checked, so a copy that treated only the first ones this
    // way would fail.
    EXPECT_EQ(vessel(*target, 2, 2)->Coordinate(), vessel(*source, 2, 2)->Coordinate());
    EXPECT_EQ(vessel(*target, 2, 2)->pos(), vessel(*source, 2, 2)->pos());
    // Position 2 holds sodium, after calcium, in the order in which makeWater adds its ions.
    EXPECT_EQ(target->WaterFeeds()->Item(3)->Impurities()->Item(2)->Component(), c.na);
    // Proves that the walk met shared components, so the permission for that kind was really used.
    EXPECT_GT(shared["component"], 0);
    // The B values, the configuration's reference data, are shared with their lists.
    auto membrane = [&](cDREVProjItem& item) {
        return vessel(item, 1, 1)->Elements()->Item(1)->Membrane();
    };
    EXPECT_EQ(membrane(*target)->B_value_Na_stream(), membrane(*source)->B_value_Na_stream());
    EXPECT_EQ(membrane(*target)->B_value_Mg_stream(), membrane(*source)->B_value_Mg_stream());
    EXPECT_EQ(membrane(*target)->B_value_Ca_stream(), membrane(*source)->B_value_Ca_stream());
}

TEST_F(DeepCopyTest, CopiedCaseHoldsTheSourceValuesAndAppendsToFeedsAndDescriptions) {
    auto source = makeCase(c);
    auto target = std::make_shared<cDREVProjItem>();
    // Feeds and description texts are appended to what the target holds, whereas a list of passes
    // is replaced. This feed and the text "X" below make the difference visible.
    target->WaterFeeds()->Add(makeWater(c, 1));   // a feed the target held before
    target->Balance_Chem()->Descs()->Add("X");

    // The day before and after the copy: a copy made across midnight takes either.
    const double dayBefore = std::floor(oleDateNow());
    CopyCase(source, target);
    const double dayAfter = std::floor(oleDateNow());

    EXPECT_EQ(target->ItemNum(), 4);
    EXPECT_EQ(target->Parent_ID(), 9);
    EXPECT_EQ(target->Balance_Chem()->ID(), 1);
    EXPECT_EQ(target->Balance_Chem()->RName(), "NaCl");
    auto descs = target->Balance_Chem()->Descs();
    // One text held before and two copied make three, with the old one first.
    ASSERT_EQ(descs->Count(), 3);
    EXPECT_EQ(descs->Item(1), "X");
    EXPECT_EQ(descs->Item(2), "Na");
    EXPECT_EQ(descs->Item(3), "Cl");
    EXPECT_EQ(target->Dosing_Chem()->RName(), "HCl");
    EXPECT_TRUE(target->EnterIons());
    EXPECT_TRUE(target->ScalingAcidWater());
    EXPECT_EQ(target->ScalingRecovery(), 0.75);
    EXPECT_EQ(target->ScalingType(), 1);
    EXPECT_EQ(target->SmallCommercial(), 1);
    EXPECT_TRUE(target->System()->EnablePWTdP());
    EXPECT_TRUE(target->System()->BlendPermeate());
    EXPECT_EQ(target->System()->BlendPermeateFlow()->Value(), 5);
    EXPECT_EQ(target->System()->BlendPermeateFlow()->Unit(), "gpm");

    // Three new feeds appended after the one it held, in the source's order.
    auto feeds = target->WaterFeeds();
    ASSERT_EQ(feeds->Count(), 4);
    for (int f = 1; f <= 3; ++f) {
        // The feed held before keeps position 1, so the copy of feed f stands at f + 1: source
        // feed 3 is found at 4.
        auto copy = feeds->Item(f + 1);
        auto original = source->WaterFeeds()->Item(f);
        EXPECT_NE(copy, original);
        EXPECT_EQ(copy->FeedNum(), f);
        EXPECT_EQ(copy->Flow()->Value(), 100.0 * f);
        EXPECT_EQ(copy->pH(), original->pH());
        EXPECT_EQ(copy->Impurities()->Count(), 4);
    }
    // Position 2 is the copy of the source's first feed, and its first solute is calcium at 80.
    // Writing 1 there must not reach the source.
    feeds->Item(2)->Impurities()->Item(1)->Concentration()->Value(1);
    EXPECT_EQ(source->WaterFeeds()->Item(1)->Impurities()->Item(1)->Concentration()->Value(), 80)
        << "editing the copied water leaves the source's";
    EXPECT_EQ(target->Fed_Adjusted()->pH(), 6.8);
    // The flow of 150 sets this water apart from the two of 600, so a mix-up among the three would
    // show.
    EXPECT_EQ(target->Fed_Rejected()->Flow()->Value(), 150);

    // Not copied, as in a new case; the date is today's without time.
    EXPECT_EQ(target->Note(), "");
    EXPECT_EQ(target->ResultFileName(), "");
    EXPECT_EQ(target->ResultOverviewFileName(), "");
    EXPECT_EQ(target->AcidAdded()->Value(), 0);
    EXPECT_TRUE(target->DateLastUpdated() == dayBefore || target->DateLastUpdated() == dayAfter)
        << target->DateLastUpdated() << " is neither " << dayBefore << " nor " << dayAfter;

    // One spare-salt list: a salt edited through one case is seen through the other.
    target->SpareSalts()->Item("CaSO4")->A_KSP(2.5);
    EXPECT_EQ(source->SpareSalts()->Item("CaSO4")->A_KSP(), 2.5);
    EXPECT_EQ(target->System()->Convergences()->Count(), 0) << "blend points are not copied";
}

TEST_F(DeepCopyTest, CopiedPassesStagesVesselsAndElementsKeepTheirValues) {
    auto source = makeCase(c);
    auto target = std::make_shared<cDREVProjItem>();
    CopyCase(source, target);

    auto sourcePasses = source->System()->Passes();
    auto passes = target->System()->Passes();
    ASSERT_EQ(passes->Count(), 2);
    for (int p = 1; p <= 2; ++p) {
        auto from = sourcePasses->Item(p);
        auto pass = passes->Item(p);
        EXPECT_EQ(pass->ID(), p);
        EXPECT_EQ(pass->PassNum(), p);
        EXPECT_EQ(pass->Pass_Name().text(), "Pass " + std::to_string(p));
        // Control IDs survive in passes, vessels and elements but not in stages, where the copy
        // has 0.
        EXPECT_EQ(pass->Control_ID(), 40 + p);
        EXPECT_EQ(pass->Conc_Ratio(), 0.05);
        EXPECT_EQ(pass->fouling_factor(), 0.9);
        EXPECT_EQ(pass->SideStream(), 3);
        EXPECT_EQ(pass->RecircFrom(), 2);
        EXPECT_TRUE(pass->StageRecirc());
        EXPECT_EQ(pass->ExitPressure()->Value(), 10);
        EXPECT_EQ(pass->TotalArea()->Value(), 2400);
        EXPECT_EQ(pass->TotalArea()->Unit(), "ft2");
        EXPECT_EQ(pass->PassRect()->Left(), 1);
        EXPECT_EQ(pass->Coordinate()->top(), 3);
        EXPECT_EQ(pass->Pump()->Pressure()->Value(), 150);
        EXPECT_EQ(pass->Pump()->Set_Point()->Value(), 50);
        EXPECT_EQ(pass->Pump()->Efficiency(), 0.82) << "the pump's efficiency travels with the pass";
        EXPECT_EQ(pass->Pump()->ID(), -1) << "the pump's identifier is not copied";
        EXPECT_EQ(pass->SideFeed()->pH(), 6.5);
        EXPECT_EQ(pass->SideFeed()->DegasOption(), 1);
        EXPECT_EQ(pass->SideFeed()->Dosing_Chem()->RName(), "HCl");
        EXPECT_EQ(pass->SideFeed()->Dosing_Amt()->Value(), 4.5);
        EXPECT_EQ(pass->Feed_source_type(), 0) << "endpoint pairs are rebuilt before a run";
        EXPECT_EQ(pass->Permeate_Target_Type(), 0);
        EXPECT_EQ(pass->Concentrate_Target_type(), 0);
        // The average flux is set to 14 in the source. The copy starts at 0, with the flux and the
        // design warnings left out.
        EXPECT_EQ(pass->Ave_Flux()->Value(), 0);
        EXPECT_EQ(pass->DesignInfo()->Count(), 0);

        auto stages = pass->Stages();
        ASSERT_EQ(stages->Count(), 2);
        for (int s = 1; s <= 2; ++s) {
            auto stage = stages->Item(s);
            auto original = from->Stages()->Item(s);
            EXPECT_EQ(stage->ID(), s);
            EXPECT_EQ(stage->Stage_Name(), "Stage " + std::to_string(s));
            // Matches the builder: stage 1 has 4 and stage 2 has 3.
            EXPECT_EQ(stage->Num_PVs(), 5 - s);
            EXPECT_EQ(stage->RecircleRatio(), 0.1);
            EXPECT_EQ(stage->BoosterPump()->ID(), s);
            EXPECT_EQ(stage->BoosterPump()->Pressure()->Value(), 30);
            EXPECT_EQ(stage->BoosterPump()->Efficiency(), 0.77) << "the booster's efficiency travels with the stage";
            EXPECT_EQ(stage->BackPressure()->ID(), 9);
            EXPECT_EQ(stage->PressDropInPlumbing()->Value(), 4);
            EXPECT_EQ(stage->RecircleStream()->Flow()->Value(), 10);
            EXPECT_EQ(stage->BoosterPumpOption(), "") << "a new stage's option stays empty";
            EXPECT_EQ(stage->Control_ID(), 0);
            // The source stage has a left edge of 1, so 0 shows that a stage's rectangle is left
            // at its default, unlike those of passes and elements.
            EXPECT_EQ(stage->Coordinate()->Left(), 0);
            EXPECT_EQ(stage->Feed_source_type(), 0);
            EXPECT_EQ(stage->permeate_destination_type(), 0);

            auto vessel = stage->PressureVessels()->PV();
            // The vessel is a new object although its two rectangles are the source's own.
            EXPECT_NE(vessel, original->PressureVessels()->PV());
            EXPECT_EQ(vessel->Control_ID(), 77);
            EXPECT_EQ(vessel->Num_Elements(), 3);
            EXPECT_EQ(vessel->feed_stream()->Flow()->Value(), 50);
            auto elements = vessel->Elements();
            ASSERT_EQ(elements->Count(), 3);
            for (int e = 1; e <= 3; ++e) {
                auto element = elements->Item(e);
                EXPECT_EQ(element->ID(), e);
                EXPECT_EQ(element->Control_ID(), 1000 + e);
                EXPECT_EQ(element->Coordinate()->Left(), 10.0F * e);
                EXPECT_EQ(element->Effective_Surface_Area()->Value(), 37.16);
                // The unit index travels with the value; without it 37.16 would lose its meaning
                // as square metres.
                EXPECT_EQ(element->Effective_Surface_Area()->Unit_Index(), 2);
                EXPECT_EQ(element->PressDropExponent(), 1.7);
                EXPECT_EQ(element->PWTID(), 0.75) << "the permeate tube is part of the element's construction";
                EXPECT_EQ(element->PWTLength(), 40);
                EXPECT_EQ(element->feed_stream()->Flow()->Value(), 40);
                auto membrane = element->Membrane();
                EXPECT_EQ(membrane->MTypeCode(), "BW");
                EXPECT_EQ(membrane->A_value()->Value(), 0.11);
                EXPECT_EQ(membrane->A_TCF_Factor_Hi(), 2640);
                EXPECT_EQ(membrane->BVal_pH_CO_CalcType(), 2);
                // Both flags are 1 in the source and stay at the default of a new membrane.
                EXPECT_EQ(membrane->MiscCheck(), 0);
                EXPECT_EQ(membrane->CanCalcBoron(), 0);
                auto na = membrane->B_value_Na_stream();
                ASSERT_EQ(na->Count(), 2);
                // The second entry shows that the order within the list holds.
                EXPECT_EQ(na->Item(2)->ID(), 2);
                EXPECT_EQ(na->Item(2)->Qty()->Value(), 0.03);
                EXPECT_EQ(na->Item(2)->Component()->Short_Name(), "Cl");
                EXPECT_EQ(na->Item(2)->Component()->WM()->Value(), 22.99);
                EXPECT_EQ(membrane->B_value_Ca_stream()->Item(1)->Component()->Short_Name(), "Ca");
            }
        }
    }
}

// ------------------------------------------------------------------ derived flows

struct SplitCase {
    double recovery, feed, permeate;            // the source's
    // What the copy must hold after the missing flow or recovery has been derived.
    double wantRecovery, wantFeed, wantConcentrate;
};

TEST_F(DeepCopyTest, CopiedSystemDerivesTheFeedOnlyWhenItIsZero) {
    const SplitCase cases[] = {
        {0.75, 0, 75, 0.75, 100, 25},     // feed from permeate and recovery
        {0, 100, 75, 0.75, 100, 25},      // recovery from the flows
        {0.5, 100, 75, 0.75, 100, 25},    // a feed flow given wins over the recovery
        {0, 0, 0, 0, 0, 0},               // nothing to derive from
    };
    for (const SplitCase& k : cases) {
        auto source = std::make_shared<cDREVSys>();
        source->Recovery(k.recovery);
        source->feed_stream()->Flow()->Value(k.feed);
        source->permeate_stream()->Flow()->Value(k.permeate);
        // Starts as null: CopySystem takes the pointer itself and puts a new system into it.
        std::shared_ptr<cDREVSys> target;
        // The last argument would leave out the passes if true; the source has none here, so it
        // does not affect the flows.
        CopySystem(source, target, false);
        ASSERT_TRUE(target) << "an empty target receives a new system";
        // Recovery is permeate over feed, 75 / 100 = 0.75, the feed is permeate over recovery, 75
        // / 0.75 = 100, and the concentrate is 100 - 75 = 25. The tolerance allows for rounding in
        // the divisions.
        EXPECT_NEAR(target->Recovery(), k.wantRecovery, 1e-12) << k.recovery << " " << k.feed;
        EXPECT_NEAR(target->feed_stream()->Flow()->Value(), k.wantFeed, 1e-12);
        EXPECT_NEAR(target->Concentrate_Stream()->Flow()->Value(), k.wantConcentrate, 1e-12);
        EXPECT_EQ(source->feed_stream()->Flow()->Value(), k.feed) << "the source keeps its flows";
    }
}

// The order of precedence differs from that of a system. A pass with a recovery replaces even a
// given feed flow, 50 / 0.5 = 100 instead of 37. Only a recovery of 0 is derived from the flows,
// 60 / 80 = 0.75.
TEST_F(DeepCopyTest, CopiedPassDerivesTheFeedFromRecoveryWheneverThereIsOne) {
    const SplitCase cases[] = {
        {0.5, 37, 50, 0.5, 100, 50},   // the copied feed flow is replaced
        {0, 80, 60, 0.75, 80, 20},
        {0, 0, 60, 0, 0, -60},         // nothing to derive from: the concentrate is F - P
    };
    for (const SplitCase& k : cases) {
        auto source = std::make_shared<cSystemPass>();
        source->Recovery(k.recovery);
        source->feed_stream()->Flow()->Value(k.feed);
        source->permeate_stream()->Flow()->Value(k.permeate);
        // CopyPass fills a pass supplied by the caller, where CopySystem can make its own target.
        auto target = std::make_shared<cSystemPass>();
        CopyPass(source, target);
        EXPECT_NEAR(target->Recovery(), k.wantRecovery, 1e-12) << k.recovery << " " << k.feed;
        EXPECT_NEAR(target->feed_stream()->Flow()->Value(), k.wantFeed, 1e-12);
        EXPECT_NEAR(target->Concentrate_Stream()->Flow()->Value(), k.wantConcentrate, 1e-12);
    }
}

// ------------------------------------------------------------------ lists

TEST_F(DeepCopyTest, CollectionCopyReplacesWhatTheTargetHeld) {
    // The case itself is released after this statement; the list lives on because `source` shares
    // ownership of it.
    auto source = makeCase(c)->System()->Passes();
    auto target = std::make_shared<colSysPasses>();
    // Holds the old passes beyond their removal from the list. Otherwise a new pass could be given
    // the address of a freed one, and the comparison below would fail by chance.
    std::vector<std::shared_ptr<cSystemPass>> old;
    for (std::int16_t p = 7; p <= 9; ++p) {
        auto pass = std::make_shared<cSystemPass>();
        pass->ID(p);
        target->Add(pass);
        old.push_back(pass);
    }
    // The three old passes must go and two copies take their place, so the count falls from 3 to
    // 2.
    CopyCollection(source, target);
    ASSERT_EQ(target->Count(), 2);
    for (int p = 1; p <= 2; ++p) {
        EXPECT_EQ(target->Item(p)->ID(), p);
        EXPECT_NE(target->Item(p), source->Item(p));
        for (const auto& pass : old) EXPECT_NE(target->Item(p), pass);
    }
}

// Called directly, this copy makes new B values with their own quantities and components. The copy
// of a whole case does not do so and shares the lists.
TEST_F(DeepCopyTest, BValueCopyReplacesWhatTheTargetHeldAndLeavesTheSourceAlone) {
    auto source = std::make_shared<colBValues>();
    source->Add(bValue(1, "Na", 0.02));
    source->Add(bValue(2, "Cl", 0.03));
    auto target = std::make_shared<colBValues>();
    // The old entry has ID 9, so it would be recognised if it survived.
    target->Add(bValue(9, "SO4", 0.5));
    CopyBValues(source, target);
    ASSERT_EQ(target->Count(), 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(target->Item(i)->ID(), i);
        EXPECT_NE(target->Item(i), source->Item(i));
        EXPECT_NE(target->Item(i)->Component(), source->Item(i)->Component());
        EXPECT_NE(target->Item(i)->Qty(), source->Item(i)->Qty());
        EXPECT_EQ(target->Item(i)->Qty()->Value(), source->Item(i)->Qty()->Value());
        EXPECT_EQ(target->Item(i)->Component()->DiffusionCnst(), 1.3e-9);
    }
    // Writing through the copy proves that the quantities are separate, beyond the comparison of
    // pointers.
    target->Item(1)->Qty()->Value(9);
    EXPECT_EQ(source->Item(1)->Qty()->Value(), 0.02);
    EXPECT_EQ(source->Count(), 2);
}

// ------------------------------------------------------------------ failures

// A pass whose diagram rectangle was taken away cannot be copied (error 91).
std::shared_ptr<cDREVProjItem> caseWithBrokenSecondPass(const Components& c) {
    auto item = makeCase(c);
    // The second pass is the broken one, so the first can be copied before the error arises. That
    // tests whether partial work reaches the target.
    item->System()->Passes()->Item(2)->PassRect(nullptr);
    return item;
}

TEST_F(DeepCopyTest, FailingCollectionCopyLeavesTheTargetAsItWas) {
    auto source = caseWithBrokenSecondPass(c)->System()->Passes();
    auto target = std::make_shared<colSysPasses>();
    auto kept = std::make_shared<cSystemPass>();
    kept->ID(5);
    target->Add(kept);
    // The count and the pointer checked below show that neither the first copied pass was added
    // nor the old one removed.
    EXPECT_EQ(errorNumberOf([&] { CopyCollection(source, target); }), err::ObjectNotSet);
    ASSERT_EQ(target->Count(), 1);
    EXPECT_EQ(target->Item(1), kept);
}

TEST_F(DeepCopyTest, FailingSystemCopyLeavesTheTargetSystemAsItWas) {
    auto source = caseWithBrokenSecondPass(c)->System();
    auto target = makeCase(c)->System();
    // ID and recovery are changed from the builder's 7 and 0.75, so values taken from the source
    // would be noticed.
    target->ID(3);
    target->Recovery(0.4);
    // The pointers are kept to check that the same objects are still in place, not just equal
    // ones.
    auto feed = target->feed_stream();
    auto firstPass = target->Passes()->Item(1);
    // CopySystem may change the variable it is given, so a second pointer is kept to compare with.
    std::shared_ptr<cDREVSys> variable = target;
    EXPECT_EQ(errorNumberOf([&] { CopySystem(source, variable, false); }), err::ObjectNotSet);
    EXPECT_EQ(variable, target);
    EXPECT_EQ(target->ID(), 3);
    EXPECT_EQ(target->Recovery(), 0.4);
    EXPECT_EQ(target->feed_stream(), feed);
    ASSERT_EQ(target->Passes()->Count(), 2);
    EXPECT_EQ(target->Passes()->Item(1), firstPass);

    // The same failure with a null target must not leave a half-filled system in the variable.
    std::shared_ptr<cDREVSys> empty;
    EXPECT_EQ(errorNumberOf([&] { CopySystem(source, empty, false); }), err::ObjectNotSet);
    EXPECT_FALSE(empty) << "an empty target stays empty when the copy fails";
}

TEST_F(DeepCopyTest, FailingCaseCopyLeavesTheNewCaseEmpty) {
    auto source = caseWithBrokenSecondPass(c);
    auto target = std::make_shared<cDREVProjItem>();
    EXPECT_EQ(errorNumberOf([&] { CopyCase(source, target); }), err::ObjectNotSet);
    // The feeds, the descriptions and the simple values of the source are valid, and only a pass
    // deep in the system fails. Even so, none of them may show in the target, which must still
    // have the defaults of a new case.
    EXPECT_EQ(target->WaterFeeds()->Count(), 0);
    EXPECT_EQ(target->ItemNum(), 0);
    EXPECT_EQ(target->WaterFed()->Impurities()->Count(), 0);
    EXPECT_EQ(target->System()->Passes()->Count(), 0);
    EXPECT_EQ(target->System()->ID(), 0);
    EXPECT_EQ(target->Balance_Chem()->Descs()->Count(), 0);
}

// ------------------------------------------------------------------ options of the copies

TEST_F(DeepCopyTest, SystemCopyWithoutPassesLeavesTheTargetPasses) {
    auto source = makeCase(c)->System();
    auto target = std::make_shared<cDREVSys>();
    auto own = std::make_shared<cSystemPass>();
    target->Passes()->Add(own);
    std::shared_ptr<cDREVSys> variable = target;
    // With true, the system's own values are copied but its passes are not: the target keeps its
    // single pass instead of receiving the source's two.
    CopySystem(source, variable, true);
    EXPECT_EQ(variable, target);
    ASSERT_EQ(target->Passes()->Count(), 1);
    EXPECT_EQ(target->Passes()->Item(1), own);
    EXPECT_EQ(target->SName(), "User System");
    EXPECT_EQ(target->Description(), "two passes");
    EXPECT_EQ(target->ID(), 7);
}

TEST_F(DeepCopyTest, ElementCopyWithoutStreamsLeavesTheTargetStreams) {
    auto source = makeElement(c, 1);
    auto target = std::make_shared<cElement>();
    // The pointer is kept because both copies below must leave this water object in place, whether
    // or not its content changes.
    auto feed = target->feed_stream();
    feed->Flow()->Value(3);
    // With false, the element's own data is copied and its waters keep their content: the flow
    // stays at 3 and there are no ions.
    CopyElement(source, target, false);
    EXPECT_EQ(target->feed_stream(), feed);
    EXPECT_EQ(feed->Flow()->Value(), 3);
    EXPECT_EQ(feed->Impurities()->Count(), 0);
    EXPECT_EQ(target->ProdName(), "BW8-4000");

    CopyElement(source, target, true);
    EXPECT_EQ(target->feed_stream(), feed) << "streams are copied into the target's own";
    EXPECT_EQ(feed->Flow()->Value(), 40);
    // The four ions come from makeWater, so the copy carries the composition of the stream as well
    // as its flow.
    EXPECT_EQ(feed->Impurities()->Count(), 4);
}

TEST_F(DeepCopyTest, WaterCopyIntoNoWaterDoesNothing) {
    // A null target is accepted without an error, for which errorNumberOf gives 0.
    EXPECT_EQ(errorNumberOf([&] { CopyWater(makeWater(c, 5), nullptr); }), 0);
    auto target = std::make_shared<cWater>();
    CopyWater(makeWater(c, 5), target);
    EXPECT_EQ(target->Flow()->Value(), 5);
}

TEST_F(DeepCopyTest, BlendAndSplitPointsCopyTheirEndpointsAndStreams) {
    auto blend = std::make_shared<cConvergence>();
    blend->ID(2);
    blend->Feed1_source_type(201);
    blend->Feed1_source_Idx(1);
    blend->Out_Destination_type(111);
    fillRect(blend->Coordinate(), 4, 4);
    blend->Out_Stream(makeWater(c, 9));
    auto blendCopy = std::make_shared<cConvergence>();
    CopyConvergence(blend, blendCopy);
    EXPECT_EQ(blendCopy->Feed1_source_type(), 201);
    EXPECT_EQ(blendCopy->Out_Destination_type(), 111);
    // A blend point gets its own rectangle with equal values, so moving the copy does not move the
    // source.
    EXPECT_NE(blendCopy->Coordinate(), blend->Coordinate());
    EXPECT_EQ(blendCopy->Coordinate()->Left(), 4);
    EXPECT_EQ(blendCopy->Out_Stream()->Flow()->Value(), 9);

    auto split = std::make_shared<cDivergence>();
    split->Out2_Destination_type(402);
    split->feed_stream(makeWater(c, 8));
    auto splitCopy = std::make_shared<cDivergence>();
    CopyDivergence(split, splitCopy);
    EXPECT_EQ(splitCopy->Out2_Destination_type(), 402);
    // A split point, unlike a blend point, shares its rectangle with the source, and a change made
    // through one is seen through the other. Its stream is still a separate water.
    EXPECT_EQ(splitCopy->Coordinate(), split->Coordinate());
    EXPECT_NE(splitCopy->feed_stream(), split->feed_stream());
    EXPECT_EQ(splitCopy->feed_stream()->Flow()->Value(), 8);
}

}  // namespace
}  // namespace drev::storage

// The census of the project tree's properties: every property of every model class,
// given a value of its own, read back after a deep copy of a case. Each property reads
// the same in the copy, or is named below among what the copy leaves, derives, or gives
// the target on purpose (deep_copy.h); a property added to a model class without a place
// in this census fails the test until it has one.
#include <gtest/gtest.h>

#include <fnmatch.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "drev/model/model.h"
#include "drev/storage/deep_copy.h"

namespace drev::storage {
namespace {

using namespace drev::model;

// Fills every property of the objects it walks with a value of its own (fill), or reads
// every property as text under its path ("System.Passes[1].Pump.Efficiency").
class Census {
public:
    // The mode is fixed for the life of the census. Filling and reading run through the same walk
    // functions, so a property listed once there is both set and compared, and the two passes
    // cannot drift apart.
    explicit Census(bool fill) : fill_(fill) {}

    bool filling() const { return fill_; }
    // Paths and texts gathered by a reading walk. A filling walk has nothing to report here, as it
    // sets values instead of recording them.
    const std::map<std::string, std::string>& values() const { return values_; }
    // "cPump.Efficiency" for each property walked.
    const std::set<std::string>& walked() const { return walked_; }

    // The key is the class and the property, not the path, so a class met many times in the tree
    // leaves one entry per property. The format must stay the same as the one declaredProperties
    // builds, since the two sets are compared name by name.
    void note(const std::string& cls, const char* name) { walked_.insert(cls + "." + name); }
    // A second record under the same path replaces the first without notice, so the walks have to
    // give each value a path of its own.
    void record(const std::string& path, std::string text) { values_[path] = std::move(text); }

    // A value that no other property of the walk holds (a truth value: true, the opposite
    // of every starting value).
    template <class T>
    T distinct() {
        // The counter moves before it is used, so the first value is built from 1, and it moves
        // for truth values too.
        ++next_;
        // std::uint8_t is tested before the general integral branch because it is integral itself
        // and could not hold values up to 30000. Its values run from 2 to 251 and come round again
        // after 250 steps; other integers run from 1 to 30000, which fits 16 bits. Fractions end
        // in .25, which binary holds exactly. With next_ at 260, a byte gets 2 + 10 = 12, an
        // integer 261 and a double 260.25.
        if constexpr (std::is_same_v<T, bool>)
            return true;
        else if constexpr (std::is_same_v<T, std::string>)
            return "text " + std::to_string(next_);
        else if constexpr (std::is_same_v<T, Variant>)
            return Variant(next_ + 0.25);
        else if constexpr (std::is_same_v<T, std::uint8_t>)
            return static_cast<T>(2 + next_ % 250);
        else if constexpr (std::is_integral_v<T>)
            return static_cast<T>(1 + next_ % 30000);
        else
            return static_cast<T>(next_ + 0.25);
    }

private:
    bool fill_;
    // One counter serves the whole walk, so values differ between objects as well as within one.
    // Two censuses would both start again at 1.
    int next_ = 0;
    // Ordered by path, so a reading can be searched by path and its differences come out grouped
    // by object.
    std::map<std::string, std::string> values_;
    std::set<std::string> walked_;
};

// Gives the form in which source and copy are compared, so two values that differ must not print
// alike. Any type without a branch of its own needs a stream operator.
template <class T>
std::string text(const T& value) {
    std::ostringstream out;
    // 17 significant digits are enough to tell any two doubles apart; the stream's default of 6
    // would hide small differences.
    out.precision(17);
    if constexpr (std::is_same_v<T, Variant>) {
        // A text is quoted so that the text "Empty" does not read like an empty Variant, nor the
        // text "5" like the number 5.
        if (value.isNumber()) out << value.number();
        else if (value.isText()) out << '"' << value.text() << '"';
        else out << (value.isEmpty() ? "Empty" : "object");
    } else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, bool>) {
        // A stream prints std::uint8_t as a character, so it is cast: 65 must read as 65, not as
        // A.
        out << static_cast<int>(value);
    } else {
        out << value;
    }
    return out.str();
}

// The walk of one object: its class and its path.
class Scope {
public:
    // The census is held by reference and must outlive the scope. Each walk makes its scope on the
    // stack, so the scope ends with the object it describes.
    Scope(Census& census, const char* cls, std::string at) : census_(census), cls_(cls), at_(std::move(at)) {}

    template <class T>
    void value(const char* name, Property<T>& property) {
        // Noted in both modes, before the value is touched, so the list of walked names does not
        // depend on what the property holds.
        census_.note(cls_, name);
        if (census_.filling())
            property(census_.template distinct<T>());
        else
            census_.record(path(name), text(property()));
    }
    template <class C>
    void value(const char* name, Held<C>& property) {
        // A Held property may be listed with value like a plain one and is still walked into, so
        // its members get paths of their own.
        object(name, property);
    }
    // A property held as an object: walked into (made when filling).
    template <class Prop>
    void object(const char* name, Prop& property) {
        census_.note(cls_, name);
        using Object = typename std::remove_reference_t<decltype(property.stored())>::element_type;
        // An object that already exists is filled in place and not replaced; only an empty
        // property gets a new one. A reading walk makes nothing, so an object the copy lacks stays
        // visible as "none".
        if (census_.filling() && !property.stored()) property(std::make_shared<Object>());
        // walk is declared further down, so this call is resolved through its arguments when the
        // template is instantiated. That works because Census lives in the same unnamed namespace
        // as the walk functions, which makes the compiler look there.
        if (property.stored())
            walk(census_, *property.stored(), path(name));
        else
            census_.record(path(name), "none");
    }
    // The scratch slot of a list, through which callers make new members: independent of
    // the list and no part of what a copy or a file carries, it is left empty.
    template <class C>
    void slot(const char* name, FirstRead<C>& property) {
        census_.note(cls_, name);
        // Only whether the slot has been made is recorded, not what it holds. If copying a case
        // used the target's slot to build its members, the copy would read "made" against the
        // source's "none" and the test would report it.
        if (!census_.filling()) census_.record(path(name), property.stored() ? "made" : "none");
    }
    // A property written as its own pair of member functions.
    template <class Get, class Set>
    void computed(const char* name, Get get, Set set) {
        // For properties that have no member object to pass: the caller hands in two callables,
        // and the value type is taken from what the getter returns. Both are used before this
        // returns, so lambdas that capture locals by reference are fine.
        census_.note(cls_, name);
        using T = std::decay_t<decltype(get())>;
        if (census_.filling())
            set(census_.template distinct<T>());
        else
            census_.record(path(name), text(get()));
    }

    // With an empty start the name stands alone, which is why a case's own members read as "Note"
    // or "System.Recovery". Deeper down, "System.Passes(1)" and "Pump" give
    // "System.Passes(1).Pump".
    std::string path(const std::string& name) const { return at_.empty() ? name : at_ + "." + name; }
    // Positions count from 1, as Item does. They stand in parentheses, which fnmatch takes
    // literally; square brackets in a pattern would mean a set of characters.
    std::string item(long position) const { return at_ + "(" + std::to_string(position) + ")"; }
    Census& census() { return census_; }

private:
    Census& census_;
    std::string cls_;
    std::string at_;
};

// All overloads are declared before the first definition because the classes refer to one another
// in both directions: a list walks its members and the members walk their lists. The templates
// above also need the overload in view when they are instantiated. A new model class needs its
// line here as well as its definition below.
void walk(Census& census, cQty& o, const std::string& at);
void walk(Census& census, cRect& o, const std::string& at);
void walk(Census& census, cDesc& o, const std::string& at);
void walk(Census& census, cSpareSalt& o, const std::string& at);
void walk(Census& census, cAddress& o, const std::string& at);
void walk(Census& census, cPerson& o, const std::string& at);
void walk(Census& census, cTank& o, const std::string& at);
void walk(Census& census, cSoftener& o, const std::string& at);
void walk(Census& census, cWater& o, const std::string& at);
void walk(Census& census, cSolute& o, const std::string& at);
void walk(Census& census, cComponent& o, const std::string& at);
void walk(Census& census, cScaling& o, const std::string& at);
void walk(Census& census, cElement& o, const std::string& at);
void walk(Census& census, cMembrane& o, const std::string& at);
void walk(Census& census, cBValue& o, const std::string& at);
void walk(Census& census, cPump& o, const std::string& at);
void walk(Census& census, cPV& o, const std::string& at);
void walk(Census& census, cStage& o, const std::string& at);
void walk(Census& census, cConvergence& o, const std::string& at);
void walk(Census& census, cDivergence& o, const std::string& at);
void walk(Census& census, cSideFeed& o, const std::string& at);
void walk(Census& census, cSystemPass& o, const std::string& at);
void walk(Census& census, cDREVSys& o, const std::string& at);
void walk(Census& census, cDREVProjItem& o, const std::string& at);
void walk(Census& census, cDREVProject& o, const std::string& at);
void walk(Census& census, colConvergences& o, const std::string& at);
void walk(Census& census, colDesc& o, const std::string& at);
void walk(Census& census, colDivergences& o, const std::string& at);
void walk(Census& census, colElements& o, const std::string& at);
void walk(Census& census, colPVs& o, const std::string& at);
void walk(Census& census, colQty& o, const std::string& at);
void walk(Census& census, colSolutes& o, const std::string& at);
void walk(Census& census, colStages& o, const std::string& at);
void walk(Census& census, colSysPasses& o, const std::string& at);
void walk(Census& census, colStream& o, const std::string& at);
void walk(Census& census, colBValues& o, const std::string& at);
void walk(Census& census, colComponent& o, const std::string& at);
void walk(Census& census, colSpareSalts& o, const std::string& at);
// These three collections have no class name in the census: they note nothing themselves, and only
// the property that holds them is counted as walked.
void walk(Census& census, TextCollection& texts, const std::string& at);
void walk(Census& census, WaterCollection& waters, const std::string& at);
void walk(Census& census, CaseCollection& cases, const std::string& at);

// One member in each list (besides its scratch slot): enough to reach every class below.
template <class List>
void members(Scope& s, List& list) {
    // The member is filled before it is added, so the list takes in a complete object. One member
    // is enough, since all members of a list share the same walk.
    if (s.census().filling()) {
        auto member = std::make_shared<typename List::Member::element_type>();
        walk(s.census(), *member, s.item(1));
        list.Add(std::move(member));
        return;
    }
    // The comparison later goes over the paths of the source only, so a surplus member in the copy
    // would go unseen without this count. Count is recorded but not noted, as it is not a settable
    // property.
    s.census().record(s.path("Count"), text(list.Count()));
    for (std::int32_t i = 1; i <= list.Count(); ++i) walk(s.census(), *list.Item(i), s.item(i));
}

void walk(Census& census, TextCollection& texts, const std::string& at) {
    if (census.filling()) {
        texts.Add(census.distinct<std::string>());
        return;
    }
    // The entries are joined in order, each followed by a semicolon, and recorded as one value at
    // the collection's own path. A lost, added or reordered entry therefore shows as one
    // difference: "text 57;" against an empty text when nothing was copied.
    std::string all;
    for (const auto& entry : texts) all += entry + ";";
    census.record(at, all);
}

// Does for keyed collections what members does for the model's lists, but without a scope, so it
// builds the "(1)" and ".Count" paths itself. They have to look the same as those from Scope,
// because the patterns in notCopied do not tell the two sorts of list apart.
template <class Member>
void walkKeyed(Census& census, KeyedCollection<std::shared_ptr<Member>>& list, const std::string& at) {
    if (census.filling()) {
        auto member = std::make_shared<Member>();
        // Filled first, then added, so whatever the collection reads from the member as it is
        // added is already its final value.
        walk(census, *member, at + "(1)");
        list.Add(member);
        return;
    }
    census.record(at + ".Count", text(list.Count()));
    for (long i = 1; i <= list.Count(); ++i) walk(census, *list.Item(i), at + "(" + std::to_string(i) + ")");
}
void walk(Census& census, WaterCollection& waters, const std::string& at) { walkKeyed(census, waters, at); }
void walk(Census& census, CaseCollection& cases, const std::string& at) { walkKeyed(census, cases, at); }

// ---- the census: every class of the model with every property

void walk(Census& census, cQty& o, const std::string& at) {
    Scope s(census, "cQty", at);
    // Quantities occur throughout the tree, so a member added here appears at every one of those
    // paths, and each copy routine that leaves it out fails separately. This is why many patterns
    // in notCopied end in CV, ID or Unit.
    s.value("CV", o.CV);
    s.value("Unit_Index", o.Unit_Index);
    s.value("ID", o.ID);
    s.value("Value", o.Value);
    s.value("Unit", o.Unit);
}

void walk(Census& census, cRect& o, const std::string& at) {
    Scope s(census, "cRect", at);
    s.value("Height", o.Height);
    s.value("Width", o.Width);
    s.value("top", o.top);
    s.value("Left", o.Left);
}

void walk(Census& census, cDesc& o, const std::string& at) {
    Scope s(census, "cDesc", at);
    s.value("RName", o.RName);
    s.object("Descs", o.Descs);
    s.value("ID", o.ID);
}

void walk(Census& census, cSpareSalt& o, const std::string& at) {
    Scope s(census, "cSpareSalt", at);
    s.value("SaltName", o.SaltName);
    s.value("A_KSP", o.A_KSP);
    s.value("B_KSP", o.B_KSP);
    s.value("C_KSP", o.C_KSP);
    s.value("SafetyFactor", o.SafetyFactor);
}

void walk(Census& census, cAddress& o, const std::string& at) {
    Scope s(census, "cAddress", at);
    s.value("Postal_Code", o.Postal_Code);
    s.value("Country", o.Country);
    s.value("State_Province", o.State_Province);
    s.value("City", o.City);
    s.value("Line2", o.Line2);
    s.value("Line1", o.Line1);
}

void walk(Census& census, cPerson& o, const std::string& at) {
    Scope s(census, "cPerson", at);
    s.value("Company", o.Company);
    s.value("UID", o.UID);
    s.object("Address", o.Address);
    s.value("E_Mail2", o.E_Mail2);
    s.value("E_Mail1", o.E_Mail1);
    s.value("FAX", o.FAX);
    s.value("Phone_Private", o.Phone_Private);
    s.value("Phone_Office", o.Phone_Office);
    s.value("Phone_Mobile", o.Phone_Mobile);
    s.value("Title", o.Title);
    s.value("PersonName", o.PersonName);
}

void walk(Census& census, cTank& o, const std::string& at) {
    Scope s(census, "cTank", at);
    s.object("Waters", o.Waters);
    s.object("Coordinate", o.Coordinate);
    s.object("pos", o.pos);
}

void walk(Census& census, cSoftener& o, const std::string& at) {
    Scope s(census, "cSoftener", at);
    s.object("Coordinate", o.Coordinate);
    s.object("pos", o.pos);
}

void walk(Census& census, cWater& o, const std::string& at) {
    Scope s(census, "cWater", at);
    // The name stands for an overloaded pair, a getter without arguments and a setter with one, so
    // two lambdas pick the overload each mode needs.
    s.computed("IonStrength", [&] { return o.IonStrength(); }, [&](double v) { o.IonStrength(v); });
    s.value("StiffDavis", o.StiffDavis);
    s.value("Equi_CO2", o.Equi_CO2);
    s.value("Lsi", o.Lsi);
    s.value("FeedNum", o.FeedNum);
    s.census().note("cWater", "TDS");   // its get computes the value when it is 0
    // Walked directly, because TDS is a member function and not a property object that
    // Scope::object could take; the line above has to note the name by hand for the same reason.
    // Filling gives the quantity a value other than 0, so the later reading finds that value and
    // not a computed one.
    walk(census, *o.TDS(), s.path("TDS"));
    s.value("ID", o.ID);
    s.value("Feeding_Fraction", o.Feeding_Fraction);
    s.computed("Solute_Count", [&] { return o.Solute_Count(); }, [&](std::int32_t v) { o.Solute_Count(v); });
    s.value("pH", o.pH);
    s.object("Temperature", o.Temperature);
    s.object("Flow", o.Flow);
    s.object("Pressure", o.Pressure);
    s.value("Water_Type", o.Water_Type);
    s.object("Impurities", o.Impurities);
    s.object("SaturatedChems", o.SaturatedChems);
    s.object("Warnings", o.Warnings);
    s.object("OsmoticPressure", o.OsmoticPressure);
}

void walk(Census& census, cSolute& o, const std::string& at) {
    Scope s(census, "cSolute", at);
    s.object("Equiv_Conc", o.Equiv_Conc);
    s.object("Balance_Conc", o.Balance_Conc);
    s.value("CACO3_Factor", o.CACO3_Factor);
    s.value("Ion_Strength_Factor", o.Ion_Strength_Factor);
    s.object("Concentration", o.Concentration);
    s.object("Component", o.Component);
}

void walk(Census& census, cComponent& o, const std::string& at) {
    Scope s(census, "cComponent", at);
    s.value("DataEntry", o.DataEntry);
    s.value("Short_Name", o.Short_Name);
    s.value("DiffusionCnst", o.DiffusionCnst);
    s.value("ID", o.ID);
    s.object("WM", o.WM);
    s.value("Charge", o.Charge);
    s.value("C_Name", o.C_Name);
}

void walk(Census& census, cScaling& o, const std::string& at) {
    Scope s(census, "cScaling", at);
    s.object("Reject", o.Reject);
    s.object("AdjustedFeed", o.AdjustedFeed);
}

void walk(Census& census, cElement& o, const std::string& at) {
    Scope s(census, "cElement", at);
    s.value("ByPassFlowFactor", o.ByPassFlowFactor);
    s.value("ProdName", o.ProdName);
    s.value("PolarizationExponent", o.PolarizationExponent);
    s.value("PolarizationCoefficient", o.PolarizationCoefficient);
    s.value("PressDropExponent", o.PressDropExponent);
    s.value("PressDropCoefficient", o.PressDropCoefficient);
    s.object("pathLength", o.pathLength);
    s.object("brineThickness", o.brineThickness);
    s.value("Ele_Type", o.Ele_Type);
    s.object("Membrane", o.Membrane);
    s.value("ID", o.ID);
    s.value("Control_ID", o.Control_ID);
    s.object("Coordinate", o.Coordinate);
    s.object("Leaf_Length", o.Leaf_Length);
    s.object("pos", o.pos);
    s.object("pressure_limit", o.pressure_limit);
    s.value("Diff_Pressure_Exponent", o.Diff_Pressure_Exponent);
    s.value("Diff_Pressure_Coefficient", o.Diff_Pressure_Coefficient);
    s.object("Hydraulic_Diameter", o.Hydraulic_Diameter);
    s.object("Effective_Surface_Area", o.Effective_Surface_Area);
    s.object("Concentrate_Stream", o.Concentrate_Stream);
    s.object("permeate_stream", o.permeate_stream);
    s.object("feed_stream", o.feed_stream);
    s.value("PWTID", o.PWTID);
    s.value("PWTLength", o.PWTLength);
    s.value("InterConnID", o.InterConnID);
    s.value("InterConnLength", o.InterConnLength);
    s.value("AdapterID", o.AdapterID);
    s.value("AdapterLength", o.AdapterLength);
    s.value("PermOutletID", o.PermOutletID);
    s.value("AvgLengthFactor", o.AvgLengthFactor);
}

void walk(Census& census, cMembrane& o, const std::string& at) {
    Scope s(census, "cMembrane", at);
    s.value("initial_performance_factor", o.initial_performance_factor);
    // Listed with value, while cElement lists a property of the same name with object. The class
    // prefix in walked() keeps the two entries apart.
    s.value("pressure_limit", o.pressure_limit);
    s.value("PercentPolySulfoneSolids", o.PercentPolySulfoneSolids);
    s.value("MgIndex", o.MgIndex);
    s.value("CaIndex", o.CaIndex);
    s.value("NaIndex", o.NaIndex);
    s.value("fouling_factor", o.fouling_factor);
    s.value("leakage_factor", o.leakage_factor);
    s.value("BVal_pH_CO_A", o.BVal_pH_CO_A);
    s.value("BVal_pH_CO_B", o.BVal_pH_CO_B);
    s.value("BVal_pH_CO_C", o.BVal_pH_CO_C);
    s.value("BVal_pH_CO_D", o.BVal_pH_CO_D);
    s.value("BVal_pH_CO_E", o.BVal_pH_CO_E);
    s.value("BVal_pH_CO_F", o.BVal_pH_CO_F);
    s.value("BVal_pH_CO_G", o.BVal_pH_CO_G);
    s.value("BVal_pH_CO_CalcType", o.BVal_pH_CO_CalcType);
    s.value("A_TCF_Factor_Lo", o.A_TCF_Factor_Lo);
    s.value("A_TCF_Factor_Hi", o.A_TCF_Factor_Hi);
    s.value("B_TCF_Factor_Lo", o.B_TCF_Factor_Lo);
    s.value("B_TCF_Factor_Hi", o.B_TCF_Factor_Hi);
    s.value("MiscCheck", o.MiscCheck);
    s.value("CanCalcPhos", o.CanCalcPhos);
    s.value("CanCalcBoron", o.CanCalcBoron);
    s.object("A_value", o.A_value);
    // A reading compares texts, not object identities. If source and copy refer to the very same
    // list, it reads equal just as a duplicate would, so the census does not show which of the two
    // happened.
    s.object("B_value_Ca_stream", o.B_value_Ca_stream);
    s.object("B_value_Mg_stream", o.B_value_Mg_stream);
    s.object("B_value_Na_stream", o.B_value_Na_stream);
    s.value("MTypeCode", o.MTypeCode);
    s.value("MType", o.MType);
    s.value("ID", o.ID);
}

void walk(Census& census, cBValue& o, const std::string& at) {
    Scope s(census, "cBValue", at);
    s.object("Qty", o.Qty);
    s.object("Component", o.Component);
    s.value("ID", o.ID);
}

void walk(Census& census, cPump& o, const std::string& at) {
    Scope s(census, "cPump", at);
    s.value("Control_ID", o.Control_ID);
    s.object("Coordinate", o.Coordinate);
    s.value("D_Term", o.D_Term);
    s.value("I_Term", o.I_Term);
    s.value("P_Term", o.P_Term);
    s.object("Setpoint_Tolerance", o.Setpoint_Tolerance);
    s.object("Set_Point", o.Set_Point);
    s.value("P_Name", o.P_Name);
    s.value("ID", o.ID);
    s.object("pos", o.pos);
    s.object("Pressure", o.Pressure);
    // Efficiency, Pressure and Set_Point are the pump members a pass pump's copy carries over;
    // most of the patterns built in the loops of notCopied deal with the others. A member added to
    // this class will be missing from a copy until CopyCase handles it or a pattern there names
    // it.
    s.value("Efficiency", o.Efficiency);
    s.object("PumpPower", o.PumpPower);
}

void walk(Census& census, cPV& o, const std::string& at) {
    Scope s(census, "cPV", at);
    s.value("PV_Name", o.PV_Name);
    s.value("Num_Elements", o.Num_Elements);
    s.value("ID", o.ID);
    s.value("Control_ID", o.Control_ID);
    s.object("Coordinate", o.Coordinate);
    s.object("pos", o.pos);
    s.object("Elements", o.Elements);
    s.object("Concentrate_Stream", o.Concentrate_Stream);
    s.object("permeate_stream", o.permeate_stream);
    s.object("feed_stream", o.feed_stream);
}

void walk(Census& census, cStage& o, const std::string& at) {
    Scope s(census, "cStage", at);
    s.value("RecircleRatio", o.RecircleRatio);
    s.value("Num_PVs", o.Num_PVs);
    s.value("RecircleFrom", o.RecircleFrom);
    s.object("RecircleStream", o.RecircleStream);
    s.object("Ave_Flux", o.Ave_Flux);
    s.object("BackPressure", o.BackPressure);
    s.object("PressDropInPlumbing", o.PressDropInPlumbing);
    s.value("Control_ID", o.Control_ID);
    s.object("Coordinate", o.Coordinate);
    s.value("Stage_Name", o.Stage_Name);
    s.value("ID", o.ID);
    s.object("pos", o.pos);
    s.value("Permeate_Destination_Idx", o.Permeate_Destination_Idx);
    s.value("Concentrate_Destination_Idx", o.Concentrate_Destination_Idx);
    s.value("Feed_source_Idx", o.Feed_source_Idx);
    s.value("Concentrate_destination_type", o.Concentrate_destination_type);
    s.value("permeate_destination_type", o.permeate_destination_type);
    s.value("Feed_source_type", o.Feed_source_type);
    // The booster is walked by the same cPump function as the pass pump. Its path also ends in
    // "Pump", so patterns starting with "*Pump." cover both.
    s.object("BoosterPump", o.BoosterPump);
    s.object("permeate_stream", o.permeate_stream);
    s.object("Concentrate_Stream", o.Concentrate_Stream);
    s.object("feed_stream", o.feed_stream);
    s.object("PressureVessels", o.PressureVessels);
    s.value("BoosterPumpOption", o.BoosterPumpOption);
}

void walk(Census& census, cConvergence& o, const std::string& at) {
    Scope s(census, "cConvergence", at);
    s.value("ID", o.ID);
    s.value("Control_ID", o.Control_ID);
    s.object("Coordinate", o.Coordinate);
    s.object("pos", o.pos);
    s.value("Out_Destination_Idx", o.Out_Destination_Idx);
    s.value("Feed2_source_Idx", o.Feed2_source_Idx);
    s.value("Feed1_source_Idx", o.Feed1_source_Idx);
    s.value("Out_Destination_type", o.Out_Destination_type);
    s.value("Feed2_source_type", o.Feed2_source_type);
    s.object("Feed2_Stream", o.Feed2_Stream);
    s.object("Feed1_Stream", o.Feed1_Stream);
    s.value("Feed1_source_type", o.Feed1_source_type);
    s.object("Out_Stream", o.Out_Stream);
}

void walk(Census& census, cDivergence& o, const std::string& at) {
    Scope s(census, "cDivergence", at);
    s.value("ID", o.ID);
    s.value("Control_ID", o.Control_ID);
    s.object("Coordinate", o.Coordinate);
    s.object("pos", o.pos);
    s.value("Out2_Destination_type", o.Out2_Destination_type);
    s.value("Out1_Destination_type", o.Out1_Destination_type);
    s.value("Out2_Destination_Idx", o.Out2_Destination_Idx);
    s.value("Out1_Destination_Idx", o.Out1_Destination_Idx);
    s.value("Feed_source_Idx", o.Feed_source_Idx);
    s.value("Feed_source_type", o.Feed_source_type);
    s.object("Out2_Stream", o.Out2_Stream);
    s.object("Out1_Stream", o.Out1_Stream);
    s.object("feed_stream", o.feed_stream);
}

void walk(Census& census, cSideFeed& o, const std::string& at) {
    Scope s(census, "cSideFeed", at);
    s.object("Dosing_Chem", o.Dosing_Chem);
    s.value("pH", o.pH);
    s.value("DegasData", o.DegasData);
    s.value("DegasOption", o.DegasOption);
    s.object("Dosing_Amt", o.Dosing_Amt);
}

void walk(Census& census, cSystemPass& o, const std::string& at) {
    Scope s(census, "cSystemPass", at);
    s.object("SideFeed", o.SideFeed);
    s.object("Ave_Flux", o.Ave_Flux);
    s.value("StageRecirc", o.StageRecirc);
    s.value("RecircFrom", o.RecircFrom);
    s.value("RecircOption", o.RecircOption);
    s.value("Conc_Ratio", o.Conc_Ratio);
    s.value("SideStream", o.SideStream);
    s.object("ExitPressure", o.ExitPressure);
    s.value("fouling_factor", o.fouling_factor);
    s.value("Recovery", o.Recovery);
    s.object("TotalArea", o.TotalArea);
    s.value("PassNum", o.PassNum);
    s.value("Control_ID", o.Control_ID);
    s.object("Coordinate", o.Coordinate);
    s.object("PassRect", o.PassRect);
    s.object("Concentrate_Stream", o.Concentrate_Stream);
    s.value("Pass_Name", o.Pass_Name);
    s.value("ID", o.ID);
    s.object("pos", o.pos);
    s.object("Divergences", o.Divergences);
    s.object("Convergences", o.Convergences);
    s.value("Concentrate_Target_Idx", o.Concentrate_Target_Idx);
    s.value("Concentrate_Target_type", o.Concentrate_Target_type);
    s.value("Permeate_Target_Idx", o.Permeate_Target_Idx);
    s.value("Permeate_Target_Type", o.Permeate_Target_Type);
    s.object("permeate_stream", o.permeate_stream);
    s.value("Feed_source_Idx", o.Feed_source_Idx);
    s.value("Feed_source_type", o.Feed_source_type);
    s.object("feed_stream", o.feed_stream);
    s.object("Pump", o.Pump);
    s.object("Stages", o.Stages);
    s.object("DesignInfo", o.DesignInfo);
}

void walk(Census& census, cDREVSys& o, const std::string& at) {
    Scope s(census, "cDREVSys", at);
    s.value("Description", o.Description);
    s.value("SName", o.SName);
    s.value("ID", o.ID);
    // System recovery is a getter and setter pair, whereas cSystemPass lists its Recovery as a
    // plain property. The value set here is not expected in the copy, which has its own entry for
    // "System.Recovery" in notCopied.
    s.computed("Recovery", [&] { return o.Recovery(); }, [&](double v) { o.Recovery(v); });
    s.object("Softener", o.Softener);
    s.object("WaterTank", o.WaterTank);
    s.object("SysRect", o.SysRect);
    s.object("Divergences", o.Divergences);
    s.object("Convergences", o.Convergences);
    s.object("Concentrate_Stream", o.Concentrate_Stream);
    s.object("permeate_stream", o.permeate_stream);
    s.object("feed_stream", o.feed_stream);
    s.object("Passes", o.Passes);
    s.value("BlendPermeate", o.BlendPermeate);
    s.object("BlendPermeateFlow", o.BlendPermeateFlow);
    s.value("EnablePWTdP", o.EnablePWTdP);
}

void walk(Census& census, cDREVProjItem& o, const std::string& at) {
    Scope s(census, "cDREVProjItem", at);
    s.value("DateLastUpdated", o.DateLastUpdated);
    s.value("EnterIons", o.EnterIons);
    s.value("ScalingRecovery", o.ScalingRecovery);
    s.value("ResultFileName", o.ResultFileName);
    s.value("ResultOverviewFileName", o.ResultOverviewFileName);
    s.value("ResultCalculation", o.ResultCalculation);
    s.value("ScalingMembrane", o.ScalingMembrane);
    s.value("ScalingAcidWater", o.ScalingAcidWater);
    s.value("SmallCommercial", o.SmallCommercial);
    s.value("ScalingType", o.ScalingType);
    s.object("AcidAdded", o.AcidAdded);
    s.object("Dosing_Chem", o.Dosing_Chem);
    s.object("Fed_Rejected", o.Fed_Rejected);
    s.object("Fed_Adjusted", o.Fed_Adjusted);
    s.value("Note", o.Note);
    s.object("Balance_Chem", o.Balance_Chem);
    s.object("System", o.System);
    // WaterFed is a single water and WaterFeeds a list, so their paths differ: "WaterFed.pH"
    // against "WaterFeeds(1).pH". The water patterns in notCopied need an entry for each form.
    s.object("WaterFed", o.WaterFed);
    s.object("WaterFeeds", o.WaterFeeds);
    s.value("Parent_ID", o.Parent_ID);
    s.value("ItemNum", o.ItemNum);
    s.object("SpareSalts", o.SpareSalts);
}

void walk(Census& census, cDREVProject& o, const std::string& at) {
    Scope s(census, "cDREVProject", at);
    s.value("Press_Unit_Idx", o.Press_Unit_Idx);
    s.value("Flow_Unit_Idx", o.Flow_Unit_Idx);
    s.value("Temperature_Unit", o.Temperature_Unit);
    s.object("Unit", o.Unit);
    s.object("Analyzer", o.Analyzer);
    s.value("Display_hint", o.Display_hint);
    s.object("Language", o.Language);
    // Filling puts the next counter value here, not the number of cases in the list. In a filled
    // project this property and Proj_Cases()->Count() disagree, so a test must not use it as a
    // loop bound.
    s.value("Num_Cases", o.Num_Cases);
    s.value("Description", o.Description);
    s.value("Proj_Info", o.Proj_Info);
    s.value("Proj_Name", o.Proj_Name);
    // Filling puts exactly one case into this list, the one FilledProject::firstCase hands out.
    s.object("Proj_Cases", o.Proj_Cases);
    s.value("ID", o.ID);
}

void walk(Census& census, colConvergences& o, const std::string& at) {
    Scope s(census, "colConvergences", at);
    s.slot("Convergence", o.Convergence);
    // Walked after the slot, and separate from it: the slot is left alone and the member is made
    // by members itself. The other lists with a slot follow the same order.
    members(s, o);
}

void walk(Census& census, colDesc& o, const std::string& at) {
    Scope s(census, "colDesc", at);
    s.slot("Desc", o.Desc);
    members(s, o);
}

void walk(Census& census, colDivergences& o, const std::string& at) {
    Scope s(census, "colDivergences", at);
    s.slot("Divergence", o.Divergence);
    // Members of this list and of colConvergences do not reach a copied case, so their Count and
    // every path below them differ there. Patterns ending in "Divergences*" and "Convergences*",
    // without a dot before the star, cover both "Divergences.Count" and "Divergences(1).ID".
    members(s, o);
}

void walk(Census& census, colElements& o, const std::string& at) {
    Scope s(census, "colElements", at);
    s.slot("Element", o.Element);
    members(s, o);
}

void walk(Census& census, colPVs& o, const std::string& at) {
    // A stage keeps its one vessel in the slot and adds no members.
    Scope s(census, "colPVs", at);
    // Walked as an object and not as a slot, so filling makes the vessel and fills it. Listing it
    // as a slot would leave it empty, and neither the cPV and cElement properties nor those of the
    // membrane would be reached from a stage. Its path is "PressureVessels.PV", without a
    // position.
    s.object("PV", o.PV);
}

void walk(Census& census, colQty& o, const std::string& at) {
    Scope s(census, "colQty", at);
    s.slot("Qty", o.Qty);
    members(s, o);
}

void walk(Census& census, colSolutes& o, const std::string& at) {
    Scope s(census, "colSolutes", at);
    s.slot("Solute", o.Solute);
    members(s, o);
}

void walk(Census& census, colStages& o, const std::string& at) {
    Scope s(census, "colStages", at);
    s.slot("Stage", o.Stage);
    members(s, o);
}

void walk(Census& census, colSysPasses& o, const std::string& at) {
    Scope s(census, "colSysPasses", at);
    s.slot("SysPass", o.SysPass);
    members(s, o);
}

void walk(Census& census, colStream& o, const std::string& at) {
    Scope s(census, "colStream", at);
    s.slot("Stream", o.Stream);
    members(s, o);
}

void walk(Census& census, colBValues& o, const std::string& at) {
    Scope s(census, "colBValues", at);
    s.slot("Bvalue", o.Bvalue);
    members(s, o);
}

void walk(Census& census, colComponent& o, const std::string& at) {
    Scope s(census, "colComponent", at);
    s.slot("Comp", o.Comp);
    members(s, o);
}

void walk(Census& census, colSpareSalts& o, const std::string& at) {
    Scope s(census, "colSpareSalts", at);
    // colSolutes has a slot of the same name; the class prefix keeps the two entries apart.
    s.slot("Solute", o.Solute);
    members(s, o);
}


// ---- the properties the model's headers declare

// "cPump.Efficiency" for every property member and every hand-written setter of the
// model's classes, read from their headers.
std::set<std::string> declaredProperties() {
    // Each pattern works on a single line, so the headers have to keep to that form. A class is
    // recognised only when its name, any base list and the opening brace share one line; otherwise
    // its properties would be counted under the class before it.
    const std::regex classLine(R"(^\s*class (\w+)\s*(:[^{]*)?\{)");
    // Takes the member's name, with or without an initialiser in braces: "Property<double>
    // Efficiency{0.0};" gives Efficiency. Two members declared in one statement, or a declaration
    // broken over two lines, would not be found.
    const std::regex propertyLine(R"(^\s*(?:Property|FirstRead|Held)<.*>\s+(\w+)\s*(?:\{.*\})?;)");
    // A setter is known by its one parameter being called value: "void Recovery(double value)"
    // gives Recovery. The comma is excluded, so functions with several parameters do not count. A
    // setter whose parameter has another name would not be found, and the reverse check would then
    // report it as walked but not declared.
    const std::regex setterLine(R"(^\s*void (\w+)\([^,()]* value\))");
    std::set<std::string> declared;
    const auto folder = std::filesystem::path(DREV_SOURCE_DIR) / "model/include/drev/model";
    // Only the folder itself is read, not folders below it. The order of the files does not
    // matter, since the names end up in a sorted set.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() == "property.h") continue;
        std::ifstream in(entry.path());
        // Declared inside the loop over files, so the class name starts empty for each header and
        // does not carry over from the one before.
        std::string line, cls;
        std::smatch m;
        while (std::getline(in, line)) {
            // The patterns are anchored to the start of the line after blanks, so a declaration
            // behind "//" is passed over. A class line only sets the name for the lines that
            // follow it.
            if (std::regex_search(line, m, classLine)) cls = m[1];
            else if (std::regex_search(line, m, propertyLine) || std::regex_search(line, m, setterLine))
                declared.insert(cls + "." + m[1].str());
        }
    }
    return declared;
}

// A project of one case, every property filled; the classes that no project holds
// (a scaling pair, the lists of the configuration) are walked beside it.
struct FilledProject {
    std::shared_ptr<cDREVProject> project = std::make_shared<cDREVProject>();
    // One census fills the project and the objects beside it, so its counter runs on and walked()
    // gathers all their names in one set.
    Census census{true};
    FilledProject() {
        // The start path may be empty because a filling walk records no paths.
        walk(census, *project, "");
        // This object and the lists below live only until the constructor ends. What remains of
        // them is their entries in walked(), which is all the first test needs.
        cScaling scaling;
        walk(census, scaling, "");
        colDesc descriptions;
        walk(census, descriptions, "");
        colQty quantities;
        walk(census, quantities, "");
        colComponent components;
        walk(census, components, "");
    }
    // Item counts from 1. The case belongs to the project, and the returned pointer shares in its
    // ownership.
    std::shared_ptr<cDREVProjItem> firstCase() const { return project->Proj_Cases()->Item(1); }
};

// Starts at an empty path, so the paths are relative to the case and those of two cases can be
// compared directly. The item is not const because the walk functions take their object by plain
// reference for both modes. The map is returned by value, as the census holding it ends here.
std::map<std::string, std::string> readCase(cDREVProjItem& item) {
    Census census(false);
    walk(census, item, "");
    return census.values();
}

TEST(PropertyCensus, NamesEveryPropertyOfEveryModelClass) {
    const FilledProject filled;
    const std::set<std::string> declared = declaredProperties();
    // Without a lower bound, a wrong folder or patterns that no longer fit the headers would leave
    // the set nearly empty, and the first loop below would pass with little or nothing to check.
    ASSERT_GT(declared.size(), 250u);
    for (const auto& name : declared)
        EXPECT_TRUE(filled.census.walked().count(name)) << name << " is not in the census";
    // The reverse direction catches names mistyped in the walks, where class and property are
    // plain strings, and entries left behind after a property was removed from its header.
    for (const auto& name : filled.census.walked())
        EXPECT_TRUE(declared.count(name)) << name << " is walked but not declared";
}

// What a copied case does not hold as its source does, as deep_copy.h says: patterns of
// paths ("*" stands for any part), each with its rule.
struct Difference {
    // Matched against the whole path, so a pattern without a star fits one path only: "Note" means
    // the case's own note and not a Note deeper down.
    std::string path;
    const char* why;
};

std::vector<Difference> notCopied() {
    // fnmatch runs without flags, so a star also spans dots and parentheses and reaches through
    // any number of levels: "*.Feed_source_*" covers passes, stages and split points alike.
    // Matching is case-sensitive, which is why "[Dd]estination" is needed to cover both
    // permeate_destination_type and Permeate_Destination_Idx. Keep a pattern as narrow as its
    // reason, because a wide one also hides properties that should have been copied.
    std::vector<Difference> rules = {
        {"Note", "not copied"},
        {"ResultFileName", "not copied"},
        {"ResultOverviewFileName", "not copied"},
        {"ResultCalculation", "not copied"},
        {"ScalingMembrane", "not copied"},
        {"AcidAdded.*", "not copied"},
        {"DateLastUpdated", "today's date"},
        {"System.Recovery", "derived: permeate over feed flow"},
        {"System.Concentrate_Stream.Flow.Value", "derived: feed less permeate flow"},
        {"System.BlendPermeateFlow.CV", "unit, unit index and value only"},
        {"System.BlendPermeateFlow.ID", "unit, unit index and value only"},
        {"*.Convergences*", "blend points are not copied"},
        {"*.Divergences*", "split points are not copied"},
        // passes
        {"*.Passes(*).feed_stream.Flow.Value", "derived: permeate flow over recovery"},
        {"*.Passes(*).Concentrate_Stream.Flow.Value", "derived: feed less permeate flow"},
        {"*.Passes(*).Ave_Flux.*", "not copied"},
        {"*.Passes(*).DesignInfo", "not copied"},
        {"*.Passes(*).*_Target_*", "endpoint pairs are rebuilt before a run"},
        {"*.Feed_source_*", "endpoint pairs are rebuilt before a run"},
        {"*.Passes(*).ExitPressure.CV", "value, unit index and unit only"},
        {"*.Passes(*).ExitPressure.ID", "value, unit index and unit only"},
        {"*.Passes(*).TotalArea.ID", "value, CV, unit index and unit only"},
        {"*.SideFeed.Dosing_Amt.ID", "unit index, unit, CV and value only"},
        {"*.SideFeed.Dosing_Chem.Descs", "ID and name only"},
        {"*.Passes(*).Pump.ID", "the pass pump's pressure, set point and efficiency only"},
        {"*.Passes(*).Pump.Pressure.Unit", "value, unit index and CV only"},
        {"*.Passes(*).Pump.Set_Point.ID", "value, unit index and CV only"},
        {"*.Passes(*).Pump.Set_Point.Unit", "value, unit index and CV only"},
        {"*.BoosterPump.Set_Point.*", "the booster's ID, pressure and efficiency only"},
        // stages
        {"*.Stages(*).Ave_Flux.*", "not copied"},
        {"*.Stages(*).Control_ID", "not copied"},
        {"*.Stages(*).Coordinate.*", "rectangles are not copied"},
        {"*.Stages(*).pos.*", "rectangles are not copied"},
        {"*.Stages(*).BoosterPumpOption", "not copied"},
        {"*.Stages(*).*_[Dd]estination_*", "endpoint pairs are rebuilt before a run"},
        {"*.Stages(*).PressDropInPlumbing.ID", "unit index, unit, CV and value only"},
        // membranes
        {"*.Membrane.MiscCheck", "not copied"},
        {"*.Membrane.CanCalcPhos", "not copied"},
        {"*.Membrane.CanCalcBoron", "not copied"},
        // B values are not in this list: a copy shares the membrane code's one list of them.
    };
    // Every pump: the members that are neither pressure, set point nor efficiency.
    for (const char* member : {"Control_ID", "Coordinate.*", "pos.*", "D_Term", "I_Term", "P_Term", "P_Name",
                               "PumpPower.*", "Setpoint_Tolerance.*", "Pressure.ID"})
        rules.push_back({std::string("*Pump.") + member, "the pump's other members are not copied"});
    // Quantities of elements and membranes copied as value and unit index.
    for (const char* quantity : {"Effective_Surface_Area", "Hydraulic_Diameter", "Leaf_Length", "brineThickness",
                                 "pathLength", "pressure_limit", "Membrane.A_value"})
        for (const char* part : {"CV", "ID", "Unit"})
            rules.push_back({std::string("*.") + quantity + "." + part, "value and unit index only"});
    // Every water, copied as CopyWater copies it: new solutes holding the amounts, the
    // target's own pressure identifier and conversion number, no osmotic pressure and
    // no warnings.
    for (const char* water : {"*_stream", "*Stream", "WaterFed", "Fed_*", "WaterFeeds(*)"})
        for (const char* part : {"OsmoticPressure.*", "Warnings", "Pressure.ID", "Pressure.CV", "Temperature.CV",
                                 "TDS.ID", "TDS.CV", "Impurities(*).Equiv_Conc.*", "Impurities(*).*_Conc*.CV",
                                 "Impurities(*).*_Conc*.ID", "Impurities(*).*_Conc*.Unit*",
                                 "Impurities(*).Concentration.CV", "Impurities(*).Concentration.ID",
                                 "Impurities(*).Concentration.Unit*"})
            rules.push_back({std::string(water) + "." + part, "CopyWater"});
    // The loops above build every pairing: 7 quantities with 3 parts give 21 patterns such as
    // "*.Leaf_Length.CV", and 5 water paths with 14 parts give 70. Each pattern has to meet at
    // least one real difference, or the test reports it, so a new name in either list must hold
    // for every entry of the other.
    return rules;
}

TEST(PropertyCensus, ACopiedCaseHoldsEveryPropertyButThoseTheCopyLeaves) {
    const FilledProject filled;
    const auto source = filled.firstCase();
    // The target starts as a new case, so whatever the copy leaves out keeps its starting value,
    // which the filled values are chosen to differ from.
    auto copy = std::make_shared<cDREVProjItem>();
    CopyCase(source, copy);

    // Both cases are read after the copy has been made, so this is the source as CopyCase left it.
    const auto before = readCase(*source);
    const auto after = readCase(*copy);
    const std::vector<Difference> rules = notCopied();
    // Starts with every pattern and loses those that explain a difference; what is left at the end
    // is out of date.
    std::set<std::string> unused;
    for (const auto& rule : rules) unused.insert(rule.path);
    std::map<std::string, std::string> lost;
    // Goes over the source's paths only. An object missing from the copy shows up through the
    // absence of every path below it, and surplus list members show up through the recorded Count.
    for (const auto& [path, value] : before) {
        const auto found = after.find(path);
        // Equal values are passed over before any pattern is looked at, so a pattern whose paths
        // all agree is never marked as used.
        if (found != after.end() && found->second == value) continue;
        bool named = false;
        for (const auto& rule : rules)
            if (fnmatch(rule.path.c_str(), path.c_str(), 0) == 0) {
                // The search goes on after a match, because patterns may overlap and each one that
                // fits has to be marked. "System.Passes(1).Stages(1).Ave_Flux.CV" fits both
                // "*.Passes(*).Ave_Flux.*" and "*.Stages(*).Ave_Flux.*", since the star in the
                // first also takes in ")" and ".Stages(1".
                named = true;
                unused.erase(rule.path);
            }
        // Keeps both values, so the failure shows whether the copy holds a default, a derived
        // value or no such path at all.
        if (!named) lost[path] = value + " -> " + (found == after.end() ? std::string("(absent)") : found->second);
    }
    // ADD_FAILURE does not end the test, so one run lists every lost property and then every
    // outdated pattern.
    for (const auto& [path, change] : lost) ADD_FAILURE() << path << ": " << change;
    // Keeps the list in step with CopyCase: once the copy starts to carry a property over, its
    // pattern must be removed, or a later loss of that property would go unnoticed.
    for (const auto& path : unused) ADD_FAILURE() << path << " is listed as not copied, yet the copy holds it";
}

}  // namespace
}  // namespace drev::storage

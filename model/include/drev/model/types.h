#pragma once
// Type words, enumerations and forward declarations shared by every class of the
// project data model (DrevData).
//
//   Integer -> std::int16_t      Long   -> std::int32_t     Byte -> std::uint8_t
//   Single  -> float             Double -> double           Date -> drev::OleDate
//   Boolean -> bool (true becomes -1 only where a value crosses a file or document)
//   Variant -> drev::model::Variant (empty, number, text or object reference)
//   object  -> std::shared_ptr<cX>, empty when not set
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <variant>

#include "drev/base/collection.h"
#include "drev/base/error.h"
#include "drev/base/ole_date.h"
#include "drev/model/property.h"

namespace drev::model {

// Which of a case's waters a case calculation works on.
enum class Wtyp : std::int32_t { WFeed = 0, WAdjust = 1, WReject = 2 };
// The basis of a water's amounts.
enum class CalBase : std::int32_t { IonicConc = 0, EquivConc = 1, Ca_Factor = 2, BalanceConc = 3 };
// The modes of the carbonate gas equilibrium.
enum class CalEquilibrium : std::int32_t { calPH = 0, calCO3 = 1, calHCO3 = 2, calCOO = 3 };
// The carbonate species (spelled as the interface spells them; types no member).
enum class TypeCabonate : std::int32_t { CO3 = 0, HCO3 = 1, H3CO3 = 2 };

// Model objects are shared references: copying one would silently break the aliasing
// that holders rely on, so no class of the model can be copied by value.
class ModelObject {
public:
    ModelObject() = default;
    ModelObject(const ModelObject&) = delete;
    ModelObject& operator=(const ModelObject&) = delete;

protected:
    ~ModelObject() = default;
};

// The automation variant where a member needs one: Empty, a number, a text, or an
// object reference (which may itself be empty, as a set of an empty reference stores).
class Variant {
public:
    Variant() = default;
    Variant(double number) : value_(number) {}
    Variant(int number) : value_(static_cast<double>(number)) {}
    Variant(std::string text) : value_(std::move(text)) {}
    Variant(const char* text) : value_(std::string(text)) {}
    template <class T>
    Variant(std::shared_ptr<T> object) : value_(Object{std::move(object), &typeid(T)}) {}

    bool isEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool isNumber() const { return std::holds_alternative<double>(value_); }
    bool isText() const { return std::holds_alternative<std::string>(value_); }
    bool isObject() const { return std::holds_alternative<Object>(value_); }

    // The stored number; Empty reads as 0; a text or an object raises error 13.
    double number() const {
        if (isEmpty()) return 0.0;
        if (!isNumber()) raise(err::TypeMismatch);
        return std::get<double>(value_);
    }
    // The stored text; Empty reads as the empty text; anything else raises error 13.
    std::string text() const {
        if (isEmpty()) return {};
        if (!isText()) raise(err::TypeMismatch);
        return std::get<std::string>(value_);
    }
    // The stored object reference as T; an empty reference stays empty; a value that is
    // not an object, or an object of another class, raises error 13.
    template <class T>
    std::shared_ptr<T> object() const {
        if (!isObject()) raise(err::TypeMismatch);
        const Object& held = std::get<Object>(value_);
        if (!held.pointer) return nullptr;
        if (*held.type != typeid(T)) raise(err::TypeMismatch);
        return std::static_pointer_cast<T>(held.pointer);
    }

    bool operator==(const Variant& other) const { return value_ == other.value_; }

private:
    struct Object {
        std::shared_ptr<void> pointer;
        const std::type_info* type = nullptr;
        bool operator==(const Object& other) const { return pointer == other.pointer; }
    };
    std::variant<std::monostate, double, std::string, Object> value_;
};

// The classes of the project tree.
class cQty;
class cRect;
class cDesc;
class cSpareSalt;
class cPerson;
class cAddress;
class cTank;
class cSoftener;
class cWater;
class cSolute;
class cComponent;
class cScaling;
class cElement;
class cMembrane;
class cBValue;
class cPV;
class cPump;
class cConvergence;
class cDivergence;
class cStage;
class cSystemPass;
class cSideFeed;
class cDREVSys;
class cDREVProjItem;
class cDREVProject;

// The typed collections.
class colConvergences;
class colDesc;
class colDivergences;
class colElements;
class colPVs;
class colQty;
class colSolutes;
class colStages;
class colSysPasses;
class colStream;
class colBValues;
class colComponent;
class colSpareSalts;

// The general keyed collections that some members hold (one-based, optional
// case-insensitive keys, errors 9/5/457).
using TextCollection = KeyedCollection<std::string>;                      // texts, codes
using WaterCollection = KeyedCollection<std::shared_ptr<cWater>>;         // a tank's waters
using CaseCollection = KeyedCollection<std::shared_ptr<cDREVProjItem>>;   // a project's cases

}  // namespace drev::model

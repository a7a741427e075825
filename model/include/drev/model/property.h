#pragma once
// The properties of the model classes. A property is one public member, declared once,
// that the callers call as its getter and its setter:
//
//     Property<double> Efficiency;            pump->Efficiency(0.8);  pump->Efficiency()
//     FirstRead<cQty> Pressure;               pump->Pressure()->Value()
//
//   Property<T>   a stored value: a number, a text, a Variant, or an object reference
//                 that is returned as it is stored (Held<C>: made by the owner's
//                 constructor, empty after a caller set an empty one). Get returns the
//                 value (a text as a const reference), set stores a copy. Brace-initialise
//                 a member for a starting value other than T's zero: Property<double> pH{7.0}.
//   FirstRead<C>  an object created on first read: a get that finds no object makes a new
//                 C, stores and returns it; a set stores the caller's reference (empty
//                 too, so that the next get makes a fresh object).
//
// stored() reaches the field itself without the property's rule: the class's own
// calculations read a stream or a list as it is held, without creating it.
//
// A property that does more than store (a get that computes, as cWater::IonStrength or
// cDREVSys::Recovery) is written as its own pair of member functions instead.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace drev::model {

// A new object of a model class, for the properties created on first read. Defined, and
// instantiated for each class that such a property holds, in the model library, so that
// a caller needs the class's definition only to use the object.
template <class C>
std::shared_ptr<C> newObject();

template <class T>
class Property {
public:
    // Numbers and references are returned by value, texts by const reference.
    using Read = std::conditional_t<std::is_same_v<T, std::string>, const T&, T>;

    Property() = default;
    Property(T initial) : value_(std::move(initial)) {}
    // A property is part of its object: "auto x = obj->Name;" (without the call) is refused.
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    Read operator()() const { return value_; }
    void operator()(T value) { value_ = std::move(value); }

    T& stored() { return value_; }
    const T& stored() const { return value_; }

private:
    T value_{};
};

// An object reference made by the owner's constructor and returned as stored.
template <class C>
using Held = Property<std::shared_ptr<C>>;

template <class C>
class FirstRead {
public:
    FirstRead() = default;
    // An object the owner's constructor makes; the rule applies after a set of nullptr.
    explicit FirstRead(std::shared_ptr<C> made) : object_(std::move(made)) {}
    FirstRead(const FirstRead&) = delete;
    FirstRead& operator=(const FirstRead&) = delete;

    std::shared_ptr<C> operator()() {
        if (!object_) object_ = newObject<C>();
        return object_;
    }
    void operator()(std::shared_ptr<C> value) { object_ = std::move(value); }

    std::shared_ptr<C>& stored() { return object_; }
    const std::shared_ptr<C>& stored() const { return object_; }

private:
    std::shared_ptr<C> object_;
};

}  // namespace drev::model

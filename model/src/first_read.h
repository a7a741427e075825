#pragma once
// The "created on first read" rule of object properties: a get that finds its field
// empty makes a new object of the declared class, stores it and returns it.
#include <memory>

namespace drev::model {

template <class T>
std::shared_ptr<T> firstRead(std::shared_ptr<T>& field) {
    if (!field) field = std::make_shared<T>();
    return field;
}

}  // namespace drev::model

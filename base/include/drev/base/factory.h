#pragma once
// Creation by programmatic name: a deliverable registers each creatable class under its
// name ("DREVrt2.DREVSysCalc"); callers create through the registry. Names are matched
// without regard to case. An unknown name raises error 5; a wrong type error 13.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "drev/base/error.h"

namespace drev {

class ClassFactory {
public:
    using Creator = std::function<std::shared_ptr<void>()>;

    static void Register(std::string_view progId, std::type_index type, Creator creator);
    static bool IsRegistered(std::string_view progId);

    template <class T>
    static void Register(std::string_view progId, std::function<std::shared_ptr<T>()> make) {
        Register(progId, std::type_index(typeid(T)),
                 [make = std::move(make)]() -> std::shared_ptr<void> { return make(); });
    }

    // Creates the class registered under progId as T; a wrong T raises error 13.
    template <class T>
    static std::shared_ptr<T> Create(std::string_view progId) {
        return std::static_pointer_cast<T>(CreateAs(progId, std::type_index(typeid(T))));
    }

private:
    static std::shared_ptr<void> CreateAs(std::string_view progId, std::type_index type);
};

}  // namespace drev

#include "drev/base/factory.h"

#include <map>
#include <mutex>

#include "drev/base/text.h"

namespace drev {
namespace {

struct Entry {
    std::type_index type;
    ClassFactory::Creator create;
};

struct Registry {
    std::mutex lock;
    std::map<std::string, Entry> entries;  // keyed by the folded ProgID
};

// The classes that can be made by name, for the life of the process: a registry, not
// program state. Libraries register their classes (the engine its XMLEngine) before they
// are made; an entry is a type and the way to make one, the same in every run, so it
// cannot change a result, and a program state's reset has nothing of it to reset.
Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

void ClassFactory::Register(std::string_view progId, std::type_index type, Creator creator) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.entries.insert_or_assign(foldCase(progId), Entry{type, std::move(creator)});
}

bool ClassFactory::IsRegistered(std::string_view progId) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.entries.count(foldCase(progId)) != 0;
}

std::shared_ptr<void> ClassFactory::CreateAs(std::string_view progId, std::type_index type) {
    Creator create;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        auto found = r.entries.find(foldCase(progId));
        if (found == r.entries.end())
            raise(err::InvalidArgument, "ActiveX component can't create object: " + std::string(progId));
        if (found->second.type != type)
            raise(err::TypeMismatch, "The class registered as " + std::string(progId) + " is not of the requested type");
        create = found->second.create;
    }
    return create();
}

}  // namespace drev

#include "drev/storage/globals.h"

#include <iostream>

namespace drev::storage {

void ShowStorageMessage(const std::string& text) {
    if (g_Host) {
        g_Host->notify(text);
        return;
    }
    // No one to show it to (a tool without a window): the message must not be lost.
    std::cerr << (g_AppTitle.empty() ? std::string("DREV") : g_AppTitle) << ": " << text << '\n';
}

}  // namespace drev::storage

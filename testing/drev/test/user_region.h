#pragma once
// A user of a locale ("de_DE.UTF-8", "en_US.UTF-8"): the number style that start-up takes
// from the user's regional settings becomes the program's for the scope, as start-up
// makes it; the style before comes back at the end.
#include <string>

#include "drev/storage/globals.h"
#include "drev/storage/numbers.h"
#include "drev/test/environment.h"

namespace drev::test {

// The two regional styles: a decimal comma and grouping points; a decimal point and
// grouping commas.
inline constexpr const char* kGermanUser = "de_DE.UTF-8";
inline constexpr const char* kUSUser = "en_US.UTF-8";

class UserRegion {
public:
    explicit UserRegion(const char* locale)
        : locale_(locale), user_("LC_ALL", locale), kept_(storage::state().NumberLocale),
          installed_(storage::NumberLocaleNamed(locale).has_value()) {
        storage::state().NumberLocale = storage::RegionalNumberLocale();
    }
    ~UserRegion() { storage::state().NumberLocale = kept_; }
    UserRegion(const UserRegion&) = delete;
    UserRegion& operator=(const UserRegion&) = delete;

    // The system has the locale (scripts/setup installs the German and the US English one).
    bool installed() const { return installed_; }
    const std::string& locale() const { return locale_; }

private:
    std::string locale_;
    ScopedEnvironment user_;
    storage::NumberLocale kept_;
    bool installed_;
};

}  // namespace drev::test

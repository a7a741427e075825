#pragma once
// The built-in catalogue of element products: the specification of a product that the
// configuration's product list does not describe. 35 product names share 30 rows.
#include <span>
#include <string>
#include <string_view>

namespace drev::storage {

// The four specification texts of one catalogue row, each the US figure followed by the
// metric figure in parentheses where the quantity has two.
struct CatalogueSpec {
    const char* permeateFlow;    // gpd with a thousands comma, (m3/d)
    const char* saltRejection;   // percent
    const char* feedPressure;    // psi, (bar)
    const char* activeArea;      // ft2, (m2)
};

// The catalogue row of a product name, matched trimmed and in any letter case; nullptr
// when the catalogue does not hold the name.
const CatalogueSpec* FindCatalogueSpec(std::string_view productName);

// Every product name of the catalogue, upper case, in catalogue order.
std::span<const char* const> CatalogueProductNames();

}  // namespace drev::storage

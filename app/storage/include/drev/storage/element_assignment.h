#pragma once
// Filling an element and its membrane from the configuration document (storage::state().CfgDoc) for the
// element's product: current product name, element type, geometry and hydraulics,
// permeate-side data, membrane type code, coefficients and B values.
//
// Afterwards the element's area is in square metres and its lengths and channel
// thickness in metres (index 2 of the area and length tables), the A value in unit 1 of
// the A-value table and the B values in unit 1 of the B-value table, whatever the
// project's unit set.
#include <memory>
#include <string>

#include "drev/model/types.h"

namespace drev::storage {

// The only entry. Runs the six steps below in order; any error stops it and is reported
// in a critical message in the engineer's words (drev/base/fault_words.h: its description,
// or for a fault of the program that the product's element data could not be assigned,
// with its details in the log); it never raises and the caller goes on. A product that the configuration does not describe fully
// (no element data, no membrane data, no B values, or no positive area, lengths or A
// value) is reported the same way, so that no later calculation runs on zeros or on the
// numbers of a previous product unnoticed.
void AssignElementData(const std::shared_ptr<model::cElement>& Element);
// The same without the message: what AssignElementData would report, empty when the
// element is complete. The project reader collects these and tells them once.
std::string AssignElementDataQuietly(const std::shared_ptr<model::cElement>& Element);

// Step 1: the current name of a product (XREF_PRODUCT_TRANSLATION, name untrimmed); the
// name unchanged when it has no translation. One translation per call.
std::string TranslateProductName(const std::string& ProductName);
// Step 2: the membrane type code of a product (XREF_PRODUCT_MEMBRANE); empty when none.
std::string GetProductMembrane(const std::string& ProductName);
// Step 3: the element type of the element's product (XREF_ELEMENT_TYPE, name trimmed);
// Ele_Type is kept when the product has none. True when a row was found.
bool LoadElementType(const std::shared_ptr<model::cElement>& Element);
// Step 4: the membrane's coefficients (qry_Membrane_Data); then the A value expressed in
// unit 1. True when a row was found.
bool LoadMembraneData(const std::shared_ptr<model::cMembrane>& Membrane, const std::string& MembraneCode);
// Step 5: the three B-value lists (qry_BVAL, code trimmed), each value in unit 1. Without
// any row the lists keep their members. The lists of a code are made once per
// configuration and shared by every membrane of the code: new lists take the place of the
// membrane's, which are never emptied in place. True when rows were found.
bool LoadMembraneBValues(const std::shared_ptr<model::cMembrane>& Membrane, const std::string& MembraneCode);
// Step 6: geometry, hydraulics and permeate-side data of the element type
// (XREF_ELEMENT_DATA, type trimmed); then area in m², lengths in m, hydraulic diameter
// half the channel thickness. True when a row was found.
bool LoadElementTypeData(const std::shared_ptr<model::cElement>& Element);

}  // namespace drev::storage

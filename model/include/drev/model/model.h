#pragma once
// The project data model (DrevData): project, cases, systems, passes, stages, pressure
// vessels, elements, membranes, waters with their solutes and components, pumps, blend
// and split points, diagram rectangles, quantities and descriptors, with their typed
// collections.
//
// Conventions used by every class (namespace drev::model):
// - Objects are shared: std::shared_ptr<cX>; make creatable ones with std::make_shared.
//   Setting one object into two properties shares it (a change through one is seen
//   through the other). No model class can be copied by value.
// - A property is one public member named after it (property.h), called as its getter
//   and its setter:
//       T    Name() const;          void Name(T value);          (values)
//       std::shared_ptr<C> Name();  void Name(std::shared_ptr<C>); (objects)
//   e.g. water->pH(8.1); double ph = water->pH();  stage->feed_stream()->Flow()->Value().
//   Value getters are const; object getters are not, since most create their object.
// - Object properties are of two kinds, as the member's type says:
//     FirstRead<C>, created on first read: a get on an empty field makes a new object,
//       stores and returns it; after a set of nullptr the next get makes a fresh object;
//     Held<C>, made by the constructor: a get returns what is stored, nullptr after a
//       caller set it.
// - A property whose get computes (cWater::IonStrength, TDS, Solute_Count,
//   cDREVSys::Recovery) is a pair of member functions.
// - Typed collections (collections.h): scratch property named per collection,
//   Add(objNewMember&, sKey = ""), Item(position or key), Count(), Remove(position or
//   key), range-for enumeration (not colSpareSalts). General collections of texts, tank
//   waters and cases are drev::KeyedCollection (TextCollection, WaterCollection,
//   CaseCollection).
// - Type words: Integer std::int16_t, Long std::int32_t, Byte std::uint8_t, Single float,
//   Date drev::OleDate, Boolean bool, Variant drev::model::Variant.
// - Errors are drev::Error: collections raise 9 (position), 5 (key), 457 (key twice).
//   Members do not validate their arguments.
#include "drev/model/blend.h"
#include "drev/model/collections.h"
#include "drev/model/element.h"
#include "drev/model/pass.h"
#include "drev/model/project.h"
#include "drev/model/projitem.h"
#include "drev/model/pump.h"
#include "drev/model/pv.h"
#include "drev/model/qty.h"
#include "drev/model/stage.h"
#include "drev/model/system.h"
#include "drev/model/types.h"
#include "drev/model/water.h"

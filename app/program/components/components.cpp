/*
 * Hands registration to the engine, runtime and report libraries in turn, naming no component
 * class itself.
 */
#include "drev/program/components.h"

#include "drev/engine/xml_engine.h"
#include "drev/report/report.h"
#include "drev/runtime/sys_calc.h"

namespace drev::program {

void RegisterComponents() {
    engine::registerClasses();
    runtime::registerClasses();
    report::registerClasses();
}

}  // namespace drev::program

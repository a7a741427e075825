#pragma once
// The one place where the program registers the components it creates by their names.

namespace drev::program {

// Registers the calculation engine ("DREVCalcEngine.XMLEngine"), the runtime bridge
// ("DREVrt2.DREVSysCalc") and the report generator ("DREVreport2.Report"). Start-up does
// it once, before any window opens (StartupOptions::registerComponents); no window
// registers a component.
void RegisterComponents();

}  // namespace drev::program

#pragma once

#include <string>

#include "fixture_state.h"

// The port of a service the CTest fixture started ("echo", "daytime", "time",
// "finger"); 0 when the fixture is absent.
inline int ServicePort(const std::string& name) { return FixturePort("CVWIRE_SERVICES_STATE", name + "_port"); }

#pragma once

namespace tempest {

// Creeps towards the triple root of (x³ − 2.35·x²)·(x/2) by false position;
// about 727,600 iterations of six evaluations each. Returns the last c.
double RegulaFalsi();

}  // namespace tempest

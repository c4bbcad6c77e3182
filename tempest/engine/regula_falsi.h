#pragma once

namespace tempest {

// f(x) = (x³ − 2.35·x²)·(x/2), computed in extended precision and rounded to double.
double RegulaFalsiF(double x);

// Creeps towards the triple root of f by false position; about 727,600
// iterations of six evaluations of f each. Returns the last c.
double RegulaFalsi();

}  // namespace tempest

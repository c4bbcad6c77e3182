/*
 * Fills two matrices from the shared generator and multiplies them in double precision, with each
 * partial sum computed in extended precision.
 */
#include "engine/matrix_multiply.h"

#include "engine/benchmark_data.h"
#include "engine/controls.h"

namespace tempest {

void MatrixMultiply(BenchmarkData& data, ProgressBar& bar) {
    for (int i = 0; i < kMatrixSize; ++i) {
        bar.StepIt();
        double* a = data.MatrixA[i];
        double* b = data.MatrixB[i];
        for (int j = 0; j < kMatrixSize; ++j) {
            // A and B take alternate draws from the shared generator, whose state carries over
            // from earlier runs, so the values differ from run to run.
            a[j] = RandomFloat(data);
            b[j] = RandomFloat(data);
        }
    }
    for (int i = 0; i < kMatrixSize; ++i) {
        bar.StepIt();
        const double* a = data.MatrixA[i];
        double* c = data.MatrixC[i];
        for (int j = 0; j < kMatrixSize; ++j) {
            // C keeps the previous run's values, so each cell is reset before it is summed.
            c[j] = 0;
            for (int k = 0; k < kMatrixSize; ++k) {
                // Each partial sum in extended precision, rounded as it is stored.
                c[j] = double(static_cast<long double>(a[k]) * data.MatrixB[k][j] + c[j]);
            }
        }
    }
}

}  // namespace tempest

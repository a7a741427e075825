#include "drev/engine/polarization.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "drev/base/checked.h"

// The C library's vector exponentials on x86-64 (glibc's libmvec): four doubles in an AVX2
// register where the processor has it, else two in an SSE register (the library picks
// the best code for the processor itself). Their results lie within a unit or so in the
// last place of the scalar exponential's.
#if defined(DREV_HAVE_LIBMVEC) && defined(__x86_64__)
#include <immintrin.h>
extern "C" __m128d _ZGVbN2v_exp(__m128d);
extern "C" __attribute__((target("avx2"))) __m256d _ZGVdN4v_exp(__m256d);
#define DREV_VECTOR_EXP 1
namespace {
// Asked once the processor's features are read (before any other constructor may have).
const bool processorHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// out[k] = exp(scale · in[k]) four at a time; returns how many it formed.
__attribute__((target("avx2"))) std::size_t exponentialsByFour(double scale, const double* in, double* out,
                                                               std::size_t n) {
    const __m256d factor = _mm256_set1_pd(scale);
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4)
        _mm256_storeu_pd(out + k, _ZGVdN4v_exp(_mm256_mul_pd(factor, _mm256_loadu_pd(in + k))));
    return k;
}

// The same two at a time from position k on; returns how many are formed in all.
std::size_t exponentialsByTwo(double scale, const double* in, double* out, std::size_t k, std::size_t n) {
    const __m128d factor = _mm_set1_pd(scale);
    for (; k + 2 <= n; k += 2) _mm_storeu_pd(out + k, _ZGVbN2v_exp(_mm_mul_pd(factor, _mm_loadu_pd(in + k))));
    return k;
}
}  // namespace
#else
#define DREV_VECTOR_EXP 0
#endif

namespace drev::engine {

namespace c = polarization_constants;

double FeedChannel::velocity(double flow) const {
    const double crossSection =
        chk::div(Effective_Surface_Area * Brine_Thickness, Path_Length, "feed path length");
    return chk::div(flow, crossSection, "feed channel cross-section (area × brine thickness)") *
           c::VelocityFactor;
}

namespace {

// Re^b of a correlation as e^(b·ln Re): a logarithm and an exponential cost less than a
// power and agree with it to a few units in the last place. A Reynolds number that is not
// positive and finite takes pow, which raises what it must.
double reynoldsPower(double Re, double exponent) {
    if (!(Re > 0 && Re < std::numeric_limits<double>::infinity()))
        return chk::pow(Re, exponent, "Reynolds number");
    return chk::exp(exponent * std::log(Re), "Reynolds number");
}

double reynolds(const FeedChannel& channel, double velocity, double kinematicViscosity) {
    return chk::div(velocity * channel.hydraulic_diameter(), kinematicViscosity,
                    "kinematic viscosity");
}

}  // namespace

double friction_pressure_drop(const FeedChannel& channel, const ReynoldsCorrelation& friction,
                              double velocity, double kinematicViscosity) {
    const double dh = channel.hydraulic_diameter();
    const double Re = reynolds(channel, velocity, kinematicViscosity);
    return friction.Coefficient * c::PressureDropFactor *
           reynoldsPower(Re, friction.Exponent) *
           chk::div(channel.Path_Length, dh, "hydraulic diameter") * velocity * velocity;
}

std::size_t polarization_diffusivities(std::span<const int> charge, std::span<const double> diffusion,
                                       std::span<const double> molar, std::span<double> diffusivity23,
                                       std::span<double> formedFrom) {
    const std::size_t n = diffusivity23.size();
    double S1 = 0;   // Σ z²·m
    double S2 = 0;   // Σ z·m/D
    for (std::size_t i = 0; i < n; ++i) {
        const double z = charge[i];
        S1 += z * z * molar[i];
        S2 += z * chk::div(molar[i], diffusion[i], "diffusion constant of a solute");
    }
    for (std::size_t j = 0; j < n; ++j) {
        double D = diffusion[j];
        if (charge[j] != 0 && S1 * molar[j] != 0) {
            const double inverse = 1.0 / D - charge[j] * S2 / S1;
            if (!(inverse > 0)) return j;   // the water's charges are too far from balance
            D = chk::div(1.0, inverse, "effective ionic diffusivity");
        }
        if (j < formedFrom.size()) {
            if (formedFrom[j] == D) continue;
            formedFrom[j] = std::numeric_limits<double>::quiet_NaN();   // until the value is formed
        }
        // D^(2/3) as the square of the cube root, which costs less than the power.
        const double cubeRoot = D > 0 && D < std::numeric_limits<double>::infinity()
                                    ? std::cbrt(D)
                                    : chk::pow(D, 1.0 / 3.0, "effective ionic diffusivity");
        diffusivity23[j] = cubeRoot * cubeRoot;
        if (j < formedFrom.size()) formedFrom[j] = D;
    }
    return n;
}

double mass_transfer_factor(const FeedChannel& channel, const ReynoldsCorrelation& polarization,
                            double flow, double kinematicViscosity) {
    return mass_transfer_factor(channel, polarization, flow, kinematicViscosity,
                                chk::pow(kinematicViscosity, 1.0 / 3.0, "kinematic viscosity"));
}

double mass_transfer_factor(const FeedChannel& channel, const ReynoldsCorrelation& polarization,
                            double flow, double kinematicViscosity, double cubeRootOfViscosity) {
    const double v = channel.velocity(flow);
    const double Re = reynolds(channel, v, kinematicViscosity);
    return chk::div(polarization.Coefficient * c::CorrelationScale *
                        reynoldsPower(Re, polarization.Exponent) * cubeRootOfViscosity,
                    channel.hydraulic_diameter(), "hydraulic diameter");
}

void polarization_factors(std::span<const double> perDiffusivity23, double flux,
                          double massTransferFactor, std::span<double> beta) {
    // J / k_i = (J / K) · (1 / D*_i^(2/3)).
    const double fluxPerFactor =
        chk::div(flux * c::FluxToMetresPerSecond, massTransferFactor, "mass-transfer coefficient");
    const std::size_t n = beta.size();
    std::size_t k = 0;
#if DREV_VECTOR_EXP
    const double* in = perDiffusivity23.data();
    double* out = beta.data();
    if (processorHasAvx2) k = exponentialsByFour(fluxPerFactor, in, out, n);
    k = exponentialsByTwo(fluxPerFactor, in, out, k, n);
    for (std::size_t i = 0; i < k; ++i) chk::finite(beta[i], "polarization factor");
#endif
    for (; k < n; ++k) beta[k] = chk::exp(fluxPerFactor * perDiffusivity23[k], "polarization factor");
}

}  // namespace drev::engine

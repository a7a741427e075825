#pragma once
/// Feed channel of a spiral-wound element: concentration polarization and pressure drop.
///
/// Channel: hydraulic diameter dh = 2·t, velocity v = Q / (A·t/L) · 0.0001261666
/// (Q in gpm, A in m², t and L in m; the factor converts gpm to m³/s and counts the two
/// membrane leaves that face one channel), Reynolds number Re = v·dh/ν.
///
/// Polarization (film model): β = exp(J_w / k) with the mass-transfer coefficient of the
/// correlation Sh = a·Re^b·Sc^(1/3), k = K·D^(2/3), K = a·1e-6·Re^b·ν^(1/3)/dh (diffusion
/// constants D in 1e-9 m²/s). Ions diffuse with the charge-coupled effective diffusivity
///   1/D'_j = 1/D_j − z_j·Σ(z·m/D) / Σ(z²·m).
/// Pressure drop (Fanning friction f = a·Re^b): ΔP = a·0.289629342·Re^b·(L/dh)·v² in psi.
///
/// Sources: β = exp(J/k) is the film theory of concentration polarization (e.g. Mulder,
/// "Basic Principles of Membrane Technology"); Sh = a·Re^b·Sc^(1/3) is the power-law form of
/// the Chilton–Colburn analogy (Chilton & Colburn 1934); ΔP = 4f·(L/dh)·ρv²/2 is Fanning's
/// friction law. For one salt the effective diffusivity above is the Nernst–Hartley
/// diffusivity (z₊ − z₋)·D₊·D₋ / (z₊·D₊ − z₋·D₋) of the salt; the form for many ions is a rule
/// of the program, source unknown. The coefficients a and b come with each element's
/// data (not from this code); the constants below are unit factors. Range of validity: that
/// of the element's correlations, not stated here.
#include <cstddef>
#include <span>

#include "drev/base/constants.h"

namespace drev::engine {

namespace polarization_constants {
/// gpm → m³/s (6.30833e-5), doubled: one channel serves two membrane leaves.
inline constexpr double VelocityFactor = 0.0001261666;
/// Scale of the Sherwood correlation for diffusion constants in 1e-9 m²/s, (1e-9)^(2/3).
inline constexpr double CorrelationScale = 0.000001;
/// gpm/ft² → gfd (×1440) → m/s (×4.71596e-7).
inline constexpr double FluxToMetresPerSecond = unit_factor::MinutesPerDay * 0.000000471596;
/// 4 · ρ/2 in psi per (m/s)²: Fanning friction factor to pressure drop.
inline constexpr double PressureDropFactor = 0.289629342;
}  // namespace polarization_constants

/// Geometry of the feed channel, from the element construction.
struct FeedChannel {
    double Brine_Thickness = 0;         // m, feed-channel height t
    double Path_Length = 0;             // m, feed path length L
    double Effective_Surface_Area = 0;  // m², membrane area A

    double hydraulic_diameter() const { return 2 * Brine_Thickness; }   // m
    /// Mean feed velocity (m/s) at a flow in gpm. Raises error 11 for a zero area,
    /// height or path length.
    double velocity(double flow) const;
};

/// A correlation a·Re^b (polarization or friction).
struct ReynoldsCorrelation {
    double Coefficient = 0;   // a
    double Exponent = 0;      // b
};

/// Pressure drop (psi) over the feed path at a feed velocity v > 0 (m/s) and kinematic
/// viscosity ν (m²/s).
double friction_pressure_drop(const FeedChannel& channel, const ReynoldsCorrelation& friction,
                              double velocity, double kinematicViscosity);

/// Pressure drop (psi) over the feed path at a flow in gpm; 0 for a flow of 0 or less,
/// in which case the viscosity is not evaluated. `viscosity()` gives ν in m²/s.
template <class ViscosityFn>
double feed_channel_pressure_drop(const FeedChannel& channel, const ReynoldsCorrelation& friction,
                                  double flow, ViscosityFn&& viscosity) {
    const double v = channel.velocity(flow);
    if (!(v > 0)) return 0;
    return friction_pressure_drop(channel, friction, v, viscosity());
}

/// D*^(2/3) of every solute, the part of the mass-transfer coefficient that depends on the
/// solute: the charge-coupled effective diffusivity for an ion present in the stream, its
/// own diffusion constant otherwise. `molar` holds c/M of each solute; the spans are
/// indexed alike. Returns the number of solutes when every value is formed. A water whose
/// charges are far from balanced (many more anions than cations, or the reverse) gives an
/// ion no positive effective diffusivity: the index of the first such ion is returned and
/// the values from it on are not formed. Raises error 11 for a zero diffusion constant.
/// `formedFrom`, when given, is kept by the caller together with `diffusivity23` from call
/// to call (NaN where nothing is formed yet) and holds the D each value was formed from:
/// a value whose D is the same is kept as it stands.
std::size_t polarization_diffusivities(std::span<const int> charge, std::span<const double> diffusion,
                                       std::span<const double> molar, std::span<double> diffusivity23,
                                       std::span<double> formedFrom = {});

/// K of the correlation at a feed-side flow in gpm (> 0) and kinematic viscosity ν (m²/s):
/// k_i = K · D*_i^(2/3).
double mass_transfer_factor(const FeedChannel& channel, const ReynoldsCorrelation& polarization,
                            double flow, double kinematicViscosity);
/// The same with ν^(1/3) given (`cubeRootOfViscosity`), for a caller that evaluates the
/// factor at many flows of one viscosity.
double mass_transfer_factor(const FeedChannel& channel, const ReynoldsCorrelation& polarization,
                            double flow, double kinematicViscosity, double cubeRootOfViscosity);

/// β_i = exp(J·1440·4.71596e-7 / (D*_i^(2/3)·K)) for a flux J in gpm/ft²; 1 at J = 0.
/// `perDiffusivity23` holds the reciprocals 1/D*_i^(2/3), formed once for the many
/// fluxes of one solution.
void polarization_factors(std::span<const double> perDiffusivity23, double flux,
                          double massTransferFactor, std::span<double> beta);

}  // namespace drev::engine

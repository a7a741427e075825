#pragma once
/// Spiral-wound element: one feed channel, solution-diffusion transport.
///
///   Water flux  J = A_eff · (TMP − ΔP/2 − π_wall + π_permeate)       [gpm/ft²]
///   Salt flux   from the membrane's passage model at the wall concentrations
///   A_eff = effective permeability (compaction, series resistance, osmotic and leaf
///           factors) × fouling factor × temperature factor
///
/// The element takes the bypass off its feed, estimates the flux without polarization,
/// then brackets the flux: each outer step computes the polarization at the trial flux and
/// iterates the permeate composition (inner passes) before it evaluates the flux again.
/// The concentrate closes the water and solute balance and takes the bypass back.
///
/// Units: flow gpm, pressure psi, temperature °C, concentrations mg/L, flux gpm/ft²
/// (×1440 = gfd), membrane area m² (×10.764 = ft²); feed-channel height and path length in
/// m; permeate-side diameters and lengths of the element construction in inches.
///
/// Sources: the flux law is the solution-diffusion model (Lonsdale, Merten & Riley 1965);
/// the permeability, polarization, passage and osmotic models are those of
/// permeability.h, polarization.h, membrane.h and solution_properties.h, which name their
/// own sources. The constants below are limits and tolerances of the numerical solution,
/// not physics.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace drev::engine {

class Stream;
class Membrane;
class ElementType;
class Element;

/// The four-character beginning of the membrane identifiers of the nanofiltration family
/// whose elements get the charge-coupled ion model when the calculation refines. Compared
/// exactly, with regard to letter case. The engine's setting starts from this value; the
/// reference data names that family's membranes "NFX-…".
inline constexpr std::string_view DefaultRoughCalculationPrefix = "NFX-";

/// Result codes of Element::perform_calculations.
namespace element_status {
inline constexpr std::int16_t Solved = 0;        // permeate and concentrate computed
inline constexpr std::int16_t NoPermeate = 3;    // permeate flow 0; concentrate = feed
inline constexpr std::int16_t AllPermeate = 4;   // whole treated flow permeates, or nothing to treat
}  // namespace element_status

/// Iteration limits and tolerances of the element's flux solution.
///  - First estimate: ends when the permeate osmotic pressure changes by less than 0.5 %
///    (or not at all) between passes; from pass EstimatePlainPasses on each pass bisects
///    the flux bracket; more than MaxEstimatePasses raises an error.
///  - Inner passes: a permeate concentration has converged when it changes by at most
///    0.5 % of the sum of the two values or is at most 1e-5 mg/L; the passes end when every
///    solute has converged (or a non-converged solute changed by at most 1 mg/L while the
///    bracket is narrow), and are forced to end when inner + outer counts exceed 1000.
///  - Outer steps: end when the bracket is within 0.05 % of its upper end and the inner
///    passes converged; more than MaxOuterSteps raises an error.
namespace element_constants {
inline constexpr double SquareFeetPerSquareMetre = 10.764;
inline constexpr double MaximumFlux = 0.0694;            // gpm/ft² (100 gfd)
inline constexpr double MaximumFeedFraction = 0.99;      // of the working feed, as permeate
inline constexpr double MaximumTotalSolids = 1000000.0;  // mg/L
inline constexpr double AllPermeateMargin = 1.05;        // 1.05·permeate > feed → result 4
inline constexpr double EstimateTolerance = 0.005;       // relative, permeate osmotic pressure
inline constexpr int EstimatePlainPasses = 50;
inline constexpr int MaxEstimatePasses = 1000;
inline constexpr double InnerRelativeTolerance = 0.005;  // of (previous + new) concentration
inline constexpr double InnerNegligible = 0.00001;       // mg/L
inline constexpr double InnerLargeChange = 1.0;          // mg/L
inline constexpr double NarrowBracketInner = 0.05;       // hi − lo below this share of hi
inline constexpr double NarrowBracketDamping = 0.005;    // … and below this share: 50/50 damping
inline constexpr int InnerOuterLimit = 1000;             // inner + outer count forcing the end
inline constexpr int ExtraDampingPeriod = 10;            // every 10th pass damps once more
inline constexpr double BracketTolerance = 0.0005;       // relative width of the final bracket
inline constexpr double TrialMargin = 0.1;               // a computed flux this far inside the bracket is tried
inline constexpr double VanishingFlux = 0.0000001;       // gpm/ft²
inline constexpr int MaxOuterSteps = 2000;
}  // namespace element_constants

/// The charge-coupled ion model of nanofiltration elements. When an element's membrane
/// belongs to the family of RoughCalculationPrefix, the calculation refines and a model is
/// attached, each outer step calls it in place of the membrane's pair model: it overwrites
/// the permeate concentrations of the charged solutes it handles and leaves the others.
class ChargedIonTransport {
public:
    virtual ~ChargedIonTransport() = default;
    /// `workingFeed` is the element feed less the bypass (its Pressure holds the
    /// trans-membrane pressure), `flux` the trial flux in gpm/ft², `beta[i]` the
    /// polarization factor of solute position i + 1. The element's Feed_Stream,
    /// Permeate_Stream, ElementType and Membrane (with the B values of this call already
    /// computed) are reachable through `element`.
    virtual void solve_charged_ions(Element& element, const Stream& workingFeed, double flux,
                                    std::span<const double> beta) = 0;
};

/// Raises error 91: the element's link `what` (e.g. "feed stream") is not set.
[[noreturn]] void raise_part_not_set(const char* what);

/// The object one of the element's links points at; error 91 naming the link when unset.
template <class T>
T& required_part(T* part, const char* what) {
    if (part == nullptr) raise_part_not_set(what);
    return *part;
}

class Element {
public:
    Element();
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    engine::Membrane* Membrane = nullptr;          // membrane data and passage model; not owned
    engine::ElementType* ElementType = nullptr;    // construction; not owned
    Stream* Concentrate_Stream = nullptr;          // output; not owned
    Stream* Permeate_Stream = nullptr;             // its Pressure (psig) is an input; not owned
    Stream* Feed_Stream = nullptr;                 // read, never written; not owned

    /// Splits the feed into permeate and concentrate. Returns element_status::Solved,
    /// NoPermeate (feed pressure below permeate pressure, or over 1,000,000 mg/L) or
    /// AllPermeate (nothing left to treat, or the whole treated flow permeates).
    /// `Refine` switches the nanofiltration branch on for the prefixed membrane family.
    /// Errors: 91 for an unset stream, membrane or type; 5 for a bypass factor outside
    /// 0..1; arithmetic errors (11, 5, 6) with the quantity named; EngineNotConverged when
    /// an iteration exceeds its cap.
    std::int16_t perform_calculations(bool Refine);

    double DPFlow = 0;        // psi, loss along this element's permeate tube; the vessel's
    double DPconnector = 0;   // psi, loss in the connector or outlet adapter; the vessel's

    /// Nanofiltration ion model; the branch stays off while none is attached. Not owned.
    ChargedIonTransport* ChargedIons = nullptr;
    /// The membrane family that gets the ion model: the run's setting, given by the reader.
    std::string RoughCalculationPrefix{DefaultRoughCalculationPrefix};
    /// Multiplies every convergence tolerance of the flux solution (the estimate, the
    /// inner passes and the bracket): 1 for the program; the run's setting, given by the
    /// reader.
    double ToleranceFactor = 1;

    /// The feed less the bypass of the last call (null before the first call).
    const Stream* WorkingFeed() const { return working_.get(); }


private:
    struct Work;

    std::unique_ptr<Stream> working_;   // W: the feed less the bypass
    std::unique_ptr<Work> work_;        // streams and arrays reused from call to call
};

}  // namespace drev::engine

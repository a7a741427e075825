#pragma once
// Deep copies of the parts of a project tree: a case, its system, the passes, stages,
// vessels, elements and membranes below it, blend and split points, and single waters.
//
// Every copy takes the source first and the target second. The target receives equal
// values in its own sub-objects; the copy shares with the source only
//   - the case's spare-salt list,
//   - the system's softener, diagram rectangle and water tank,
//   - the vessel's diagram rectangles (Coordinate, pos),
//   - the components of the solutes of every copied water,
//   - the membrane's three B-value lists (the configuration's reference data, which
//     nothing changes in place: a membrane given other B values is given other lists).
// Identifiers (ID, Control_ID, ItemNum, Parent_ID, PassNum, names) are copied unchanged;
// the stream endpoint pairs of passes and stages are not copied (the calculation run
// rebuilds the flow network and the stream identifiers before every run). Reading the
// source never changes its values.
//
// Errors: nothing is swallowed; an error of the data model (a missing source object, a
// water whose equivalents cannot be computed) reaches the caller.
//   - CopyCollection and CopyBValues leave the target list as it was when a member fails:
//     every member is copied first, and the list is replaced only when all succeeded.
//   - CopySystem and CopyCase leave the target as it was when they fail: all that can fail
//     (the waters, the passes) is copied into new objects first, then put in place.
//   - CopyPass, CopyStage, CopyPV, CopyElement, CopyMembrane, CopyConvergence,
//     CopyDivergence and CopyWater copy into the target in place and stop at a failing
//     step. A caller that must keep the project unchanged copies into a new member and adds
//     it to the project only after the copy returned (as CopyCollection does).
// How a caller keeps the project unchanged:
//   - adding a case that carries over the water data: CopyCase into a new case, and append
//     the case to the project only when CopyCase returned;
//   - the entry form's first case made from the predefined system, the system reset from
//     the kept system: CopySystem into the case's system; on an error that system is as it
//     was;
//   - a new default case whose system is copied from the case before it: the default case
//     has joined the project already, so on an error of CopySystem the caller removes it
//     again (the last member of Proj_Cases) and the project is as it was.
#include <cstdint>
#include <memory>

#include "drev/model/types.h"

namespace drev::storage {

// ---- a case and its system

// The case's chemicals (ID, RName; the source's description texts appended to the
// target's), scaling choices, entry mode, small-commercial flag, the system's permeate
// blending and pipe pressure-drop switch, the shared spare-salt list, the feed waters
// (each copied into a new water appended to the target's list, which is not emptied
// first), the blend, adjusted feed and concentrate, and the system (CopySystem).
// DateLastUpdated becomes today's date (no time of day). Not copied: Note, the result file
// names and the mark of their calculation, ScalingMembrane, AcidAdded. The caller renumbers the copy (ItemNum, Parent_ID).
void CopyCase(const std::shared_ptr<model::cDREVProjItem>& Source, const std::shared_ptr<model::cDREVProjItem>& Target);

// Add Case carrying over the water data: a copy of the case (CopyCase) joins the project as
// its last case, numbered by NewCaseNumber (case_numbers.h; a project with every number
// taken fails with NoCaseNumberLeftText) and owned by the project (Parent_ID). The project
// joins the copy only once it is complete, so a failing copy leaves the project as it was.
// Returns the new case.
std::shared_ptr<model::cDREVProjItem> AddCopyOfCase(const std::shared_ptr<model::cDREVProject>& Project,
                                                    const std::shared_ptr<model::cDREVProjItem>& Source);

// ID, Description, Recovery, SName; Softener, SysRect and WaterTank shared; the feed,
// permeate and concentrate streams; then, with R the recovery, F the feed flow and P the
// permeate flow: F := P / R when R > 0 and F = 0, otherwise R := P / F when F > 0, and the
// concentrate flow := F − P. The passes (unless noPasses) replace the target's. An empty
// Target receives a new system. Not copied: the blend and split points, BlendPermeate,
// BlendPermeateFlow, EnablePWTdP.
void CopySystem(const std::shared_ptr<model::cDREVSys>& Source, std::shared_ptr<model::cDREVSys>& Target,
                bool noPasses = false);

// ---- collections: the target holds exactly the copies of the source's members, in order

void CopyCollection(const std::shared_ptr<model::colSysPasses>& Source,
                    const std::shared_ptr<model::colSysPasses>& Target);   // CopyPass
void CopyCollection(const std::shared_ptr<model::colStages>& Source,
                    const std::shared_ptr<model::colStages>& Target);      // CopyStage
void CopyCollection(const std::shared_ptr<model::colConvergences>& Source,
                    const std::shared_ptr<model::colConvergences>& Target);   // CopyConvergence
void CopyCollection(const std::shared_ptr<model::colDivergences>& Source,
                    const std::shared_ptr<model::colDivergences>& Target);    // CopyDivergence
void CopyCollection(const std::shared_ptr<model::colPVs>& Source,
                    const std::shared_ptr<model::colPVs>& Target);         // CopyPV with streams
void CopyCollection(const std::shared_ptr<model::colElements>& Source,
                    const std::shared_ptr<model::colElements>& Target);    // CopyElement with streams

// ---- members of a system

// Values, rectangles (own objects), exit pressure, pump pressure and set point (value,
// unit index, CV), pump efficiency, side feed, recycle choices, total area, the stages,
// the three streams; then, with R the recovery just copied: F := P / R when R > 0,
// otherwise R := P / F when F > 0; the concentrate flow := F − P. Not copied: Ave_Flux,
// DesignInfo, the blend and split points, the endpoint pairs, the pump's other members.
void CopyPass(const std::shared_ptr<model::cSystemPass>& Source, const std::shared_ptr<model::cSystemPass>& Target);

// Booster pump (ID, pressure, efficiency), back pressure, plumbing pressure drop, recycle,
// ID, name, the vessel with its streams, Num_PVs and the four streams. Not copied:
// Ave_Flux, Control_ID, the rectangles, BoosterPumpOption, the endpoint pairs.
void CopyStage(const std::shared_ptr<model::cStage>& Source, const std::shared_ptr<model::cStage>& Target);

// Control_ID, ID, PV_Name, Num_Elements, the elements (each with its streams); the
// rectangles shared; the three streams when CopyStreams.
void CopyPV(const std::shared_ptr<model::cPV>& Source, const std::shared_ptr<model::cPV>& Target, bool CopyStreams);

// Geometry and hydraulics (value and unit index), coefficients, rectangles (own objects),
// identifiers, type, product, the permeate-tube construction (tube, interconnector,
// adapter and outlet sizes, average length factor), the membrane (CopyMembrane) and, when
// CopyStreams, the three streams.
void CopyElement(const std::shared_ptr<model::cElement>& Source, const std::shared_ptr<model::cElement>& Target,
                 bool CopyStreams);

// A value (value and unit index), coefficients, type, indexes; the three B-value lists
// shared. Not copied: MiscCheck, CanCalcPhos, CanCalcBoron.
void CopyMembrane(const std::shared_ptr<model::cMembrane>& Source, const std::shared_ptr<model::cMembrane>& Target);

// The target list holds exactly new copies of the source's B values (ID; Qty value and
// unit index; a component of its own with name, charge, diffusion constant, ID, short
// name and molar mass). The target must be a list of the caller's own, not one that
// membranes share.
void CopyBValues(const std::shared_ptr<model::colBValues>& Source, const std::shared_ptr<model::colBValues>& Target);

// Blend and split points: identifiers and endpoint pairs by value, the three streams;
// a blend point's rectangles are its own, a split point's shared.
void CopyConvergence(const std::shared_ptr<model::cConvergence>& Source,
                     const std::shared_ptr<model::cConvergence>& Target);
void CopyDivergence(const std::shared_ptr<model::cDivergence>& Source,
                    const std::shared_ptr<model::cDivergence>& Target);

// ---- waters

// The source water into the target water (cDREVProjItem::CpWaterData without balanced
// concentrations). An empty target is left alone.
void CopyWater(const std::shared_ptr<model::cWater>& Source, const std::shared_ptr<model::cWater>& Target);

}  // namespace drev::storage

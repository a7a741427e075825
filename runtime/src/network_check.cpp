// The check of a built flow network against what the runtime bridge relies on: every
// endpoint pair names a stream that exists, flows the right way and names it back; the
// system's and each pass's own feed, permeate and concentrate are named exactly once.
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "drev/runtime/flow_network.h"
#include "network_nodes.h"

namespace drev::runtime {

using namespace network;
using model::cDREVSys;
using model::cSystemPass;

namespace {

constexpr const char* CheckSource = "CheckFlowNetwork";

// Pass ports exist only at the system level and stage ports only inside a pass; blend and split
// points occur at both.
enum class Owner { Pass, Stage, Blend, Split };
enum class Role { Feed, Permeate, Concentrate, Feed1, Feed2, Out, Out1, Out2 };

// One inflow or outflow that carries a pair: its owner (by position) and the pair.
struct Port {
    Owner owner;
    std::int32_t index;
    Role role;
    // Direction as seen from the owner: true when water enters it, false when water leaves it.
    bool inlet;
    std::int16_t type;
    // Position of the named owner, counted from 1. It is ignored when the code stands for one of
    // the level's own streams.
    std::int16_t target;
};

// Identifies a port by value, so that the target of a pair can be looked up in the map of a level;
// the order only has to tell all three parts apart.
struct PortKey {
    Owner owner;
    std::int32_t index;
    Role role;
    bool operator<(const PortKey& other) const {
        return std::tie(owner, index, role) < std::tie(other.owner, other.index, other.role);
    }
};

// The streams of a level that carry no pair: a feed that enters it and the permeate and
// concentrate that leave it.
enum class Terminal { Feed, Permeate, Concentrate };

// What a pair names: one of the level's own streams, or a port.
struct Named {
    // When this is set, `port` keeps its default value and names nothing, so test it before
    // reading `port`.
    std::optional<Terminal> terminal;
    PortKey port{};
};

std::string roleText(Role role) {
    switch (role) {
    case Role::Feed: return "feed";
    case Role::Permeate: return "permeate";
    case Role::Concentrate: return "concentrate";
    case Role::Feed1: return "first inflow";
    case Role::Feed2: return "second inflow";
    case Role::Out: return "outflow";
    case Role::Out1: return "first outflow";
    case Role::Out2: return "second outflow";
    }
    return {};
}

// The streams and ports of one level: the system (pass 0) or one pass.
class Level {
public:
    // Keeps a reference to the system, which must outlive the level.
    Level(cDREVSys& system, std::int32_t pass) : system_(system), pass_(pass) {}

    // The map stores the place in the vector, not a pointer, so entries stay valid while the
    // vector grows. Owner, index and role must be unique within a level, or the later port takes
    // over the key.
    void add(Owner owner, std::int32_t index, Role role, bool inlet, std::int16_t type, std::int16_t target) {
        ports_.push_back({owner, index, role, inlet, type, target});
        at_[{owner, index, role}] = ports_.size() - 1;
    }

    // Follows each port's pair once and stops at the first failure. A pair ends either at one of
    // the level's own streams, where direction and number of uses are tested, or at another port,
    // which must flow the opposite way and point back. All ports of the level must have been added
    // before, because a partner may come later in the list.
    void check() {
        std::map<Terminal, std::vector<std::size_t>> uses;
        for (std::size_t k = 0; k < ports_.size(); ++k) {
            const Port& port = ports_[k];
            const Named named = resolve(port);
            if (named.terminal) {
                // The level's feed brings water in, so only an inlet may take it; its permeate and
                // concentrate carry water out, so only an outlet may send to them.
                const bool source = *named.terminal == Terminal::Feed;
                if (source != port.inlet) fail(wrongWay(port, terminalText(*named.terminal)), CheckSource);
                uses[*named.terminal].push_back(k);
                continue;
            }
            // The lookup finds an entry because resolve has tested the target against the size of
            // the collection, and the caller adds the ports of every member.
            const Port& other = ports_[at_.at(named.port)];
            if (other.inlet == port.inlet) fail(wrongWay(port, describe(other)), CheckSource);
            // The partner must name this very port. If the concentrate of stage 1 names the feed
            // of stage 2, that feed has to name the concentrate of stage 1. Since a port holds one
            // pair, this also keeps two outflows from sharing one inflow. Resolving the partner
            // can itself fail, and the message then speaks of the partner's pair.
            const Named back = resolve(other);
            if (back.terminal || back.port.owner != port.owner || back.port.index != port.index ||
                back.port.role != port.role)
                fail(capital(describe(port)) + " names " + describe(other) + ", but that names " +
                         namedText(back) + ".",
                     CheckSource);
        }
        // A level without ports, such as a system with no passes and no nodes, passes; the demand
        // for one use of each own stream would otherwise reject it.
        if (ports_.empty()) return;
        for (Terminal terminal : {Terminal::Feed, Terminal::Permeate, Terminal::Concentrate}) {
            // Indexing the map creates an empty list for a stream that no port named, which the
            // next test reports.
            const auto& users = uses[terminal];
            if (users.empty()) fail(capital(terminalText(terminal)) + " is joined to no stream.", CheckSource);
            if (users.size() > 1)
                fail(capital(terminalText(terminal)) + " is joined to both " + describe(ports_[users[0]]) + " and " +
                         describe(ports_[users[1]]) + ".",
                     CheckSource);
        }
    }

private:
    std::string levelText() const {
        return pass_ == 0 ? std::string("the system") : "pass " + std::to_string(pass_);
    }

    std::string ownerText(Owner owner, std::int32_t index) const {
        switch (owner) {
        case Owner::Pass: return "pass " + std::to_string(index);
        case Owner::Stage: return "stage " + std::to_string(index) + " of pass " + std::to_string(pass_);
        case Owner::Blend: return "blend point " + std::to_string(index) + " of " + levelText();
        case Owner::Split: return "split point " + std::to_string(index) + " of " + levelText();
        }
        return {};
    }

    std::string describe(const Port& port) const {
        // A split point has a single inflow stored under the role Feed; the message calls it
        // "inflow" to tell it from the feed of a pass or stage.
        const std::string role = port.owner == Owner::Split && port.role == Role::Feed ? "inflow" : roleText(port.role);
        return "the " + role + " of " + ownerText(port.owner, port.index);
    }

    std::string terminalText(Terminal terminal) const {
        const std::string what = terminal == Terminal::Feed       ? "feed"
                                 : terminal == Terminal::Permeate ? "permeate"
                                                                  : "concentrate";
        return pass_ == 0 ? "the system " + what : "the " + what + " of pass " + std::to_string(pass_);
    }

    std::string namedText(const Named& named) const {
        return named.terminal ? terminalText(*named.terminal) : describe(ports_[at_.at(named.port)]);
    }

    // A pair that names a stream flowing the same way as its own.
    std::string wrongWay(const Port& port, const std::string& named) const {
        return capital(describe(port)) + (port.inlet ? " cannot take its water from " : " cannot send its water to ") +
               named + ".";
    }

    static std::string capital(std::string text) {
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
        return text;
    }

    // Gives the highest valid target for an owner at this level. An owner that does not belong to
    // the level counts 0, so no target could pass the range test in resolve.
    std::int32_t countOf(Owner owner) const {
        if (pass_ == 0) {
            if (owner == Owner::Pass) return system_.Passes()->Count();
            if (owner == Owner::Blend) return system_.Convergences()->Count();
            if (owner == Owner::Split) return system_.Divergences()->Count();
            return 0;
        }
        auto pass = system_.Passes()->Item(pass_);
        if (owner == Owner::Stage) return pass->Stages()->Count();
        if (owner == Owner::Blend) return pass->Convergences()->Count();
        if (owner == Owner::Split) return pass->Divergences()->Count();
        return 0;
    }

    // The stream that the port's pair names; a code not valid at this level, or an index
    // outside its collection, fails.
    Named resolve(const Port& port) const {
        const bool atSystem = pass_ == 0;
        Named named;
        auto toPort = [&](Owner owner, Role role) {
            // Positions start at 1, so an index still at 0 on a pair that needs a port is reported
            // here instead of reaching the lookup.
            if (port.target < 1 || port.target > countOf(owner))
                fail(capital(describe(port)) + " names " + ownerText(owner, port.target) + ", which " + levelText() +
                         " does not have.",
                     CheckSource);
            named.port = {owner, port.target, role};
            return named;
        };
        auto toTerminal = [&](Terminal terminal) {
            named.terminal = terminal;
            return named;
        };
        // The cases that break out, like unknown codes, all meet the failure after the switch.
        switch (port.type) {
        case epSysFeed:
            if (atSystem) return toTerminal(Terminal::Feed);
            break;
        case epSysPermeate:
            if (atSystem) return toTerminal(Terminal::Permeate);
            break;
        case epSysConcentrate:
            if (atSystem) return toTerminal(Terminal::Concentrate);
            break;
        // The pass codes change meaning with the level. In the system, the code with target 2 is
        // the feed of pass 2. Inside a pass it is that pass's own feed and the target is not read,
        // so stage 1 may carry whatever index LinkStages copied from the pass.
        case epPassFeed: return atSystem ? toPort(Owner::Pass, Role::Feed) : toTerminal(Terminal::Feed);
        case epPassPermeate: return atSystem ? toPort(Owner::Pass, Role::Permeate) : toTerminal(Terminal::Permeate);
        case epPassConcentrate:
            return atSystem ? toPort(Owner::Pass, Role::Concentrate) : toTerminal(Terminal::Concentrate);
        case epStageFeed:
            if (!atSystem) return toPort(Owner::Stage, Role::Feed);
            break;
        case epStagePermeate:
            if (!atSystem) return toPort(Owner::Stage, Role::Permeate);
            break;
        case epStageConcentrate:
            if (!atSystem) return toPort(Owner::Stage, Role::Concentrate);
            break;
        // Blend and split codes are valid at both levels and refer to the nodes of the level being
        // checked, so blend point 1 of the system and blend point 1 of a pass never meet.
        case epConvFeed1: return toPort(Owner::Blend, Role::Feed1);
        case epConvFeed2: return toPort(Owner::Blend, Role::Feed2);
        case epConvOut: return toPort(Owner::Blend, Role::Out);
        case epDivFeed: return toPort(Owner::Split, Role::Feed);
        case epDivOut1: return toPort(Owner::Split, Role::Out1);
        case epDivOut2: return toPort(Owner::Split, Role::Out2);
        default: break;
        }
        fail(capital(describe(port)) + " carries the code " + std::to_string(port.type) + ", which names no stream in " +
                 levelText() + ".",
             CheckSource);
    }

    cDREVSys& system_;
    std::int32_t pass_;
    std::vector<Port> ports_;
    // Place in `ports_` of the port with each key.
    std::map<PortKey, std::size_t> at_;
};

// Ports are keyed by position, while pairs refer to nodes by their number, so the two must agree
// before a node is added. A blend point gives two inlets and one outlet, a split point one inlet
// and two outlets.
template <class Nodes>
void addNodes(Level& level, Nodes& blends, model::colDivergences& splits, const std::string& where) {
    std::int32_t position = 0;
    for (const auto& node : blends) {
        ++position;
        if (node->ID() != position)
            fail("Blend point " + std::to_string(position) + " of " + where + " carries the number " +
                     std::to_string(node->ID()) + ".",
                 CheckSource);
        level.add(Owner::Blend, position, Role::Feed1, true, node->Feed1_source_type(), node->Feed1_source_Idx());
        level.add(Owner::Blend, position, Role::Feed2, true, node->Feed2_source_type(), node->Feed2_source_Idx());
        level.add(Owner::Blend, position, Role::Out, false, node->Out_Destination_type(), node->Out_Destination_Idx());
    }
    // Split points are numbered on their own, starting again at 1.
    position = 0;
    for (const auto& node : splits) {
        ++position;
        if (node->ID() != position)
            fail("Split point " + std::to_string(position) + " of " + where + " carries the number " +
                     std::to_string(node->ID()) + ".",
                 CheckSource);
        level.add(Owner::Split, position, Role::Feed, true, node->Feed_source_type(), node->Feed_source_Idx());
        level.add(Owner::Split, position, Role::Out1, false, node->Out1_Destination_type(), node->Out1_Destination_Idx());
        level.add(Owner::Split, position, Role::Out2, false, node->Out2_Destination_type(), node->Out2_Destination_Idx());
    }
}

}  // namespace

// Checks the system level first, then each pass as a level of its own, and raises at the first
// fault found. Between two linked passes, for instance, the permeate of pass 1 names the feed of
// pass 2 and that feed names it back, while each pass's inner streams are left to the second loop.
void CheckFlowNetwork(cDREVSys& system) {
    Level top(system, 0);
    addNodes(top, *system.Convergences(), *system.Divergences(), "the system");
    auto passes = system.Passes();
    for (std::int32_t p = 1; p <= passes->Count(); ++p) {
        auto pass = passes->Item(p);
        if (pass->ID() != p)
            fail("Pass " + std::to_string(p) + " carries the number " + std::to_string(pass->ID()) + ".", CheckSource);
        top.add(Owner::Pass, p, Role::Feed, true, pass->Feed_source_type(), pass->Feed_source_Idx());
        top.add(Owner::Pass, p, Role::Permeate, false, pass->Permeate_Target_Type(), pass->Permeate_Target_Idx());
        top.add(Owner::Pass, p, Role::Concentrate, false, pass->Concentrate_Target_type(), pass->Concentrate_Target_Idx());
    }
    // Runs only after the ports of all passes are in, since pass 1 may name pass 2.
    top.check();

    for (std::int32_t p = 1; p <= passes->Count(); ++p) {
        auto pass = passes->Item(p);
        // A new level for every pass, because stage and node positions start again at 1 in each
        // and would collide in a shared map.
        Level inner(system, p);
        const std::string where = "pass " + std::to_string(p);
        addNodes(inner, *pass->Convergences(), *pass->Divergences(), where);
        std::int32_t s = 0;
        for (const auto& stage : *pass->Stages()) {
            ++s;
            if (stage->ID() != s)
                fail("Stage " + std::to_string(s) + " of " + where + " carries the number " +
                         std::to_string(stage->ID()) + ".",
                     CheckSource);
            // A pass with a single stage and no nodes gives just these three ports, which name the
            // pass's own feed, permeate and concentrate, so each of those is used exactly once.
            inner.add(Owner::Stage, s, Role::Feed, true, stage->Feed_source_type(), stage->Feed_source_Idx());
            inner.add(Owner::Stage, s, Role::Permeate, false, stage->permeate_destination_type(),
                      stage->Permeate_Destination_Idx());
            inner.add(Owner::Stage, s, Role::Concentrate, false, stage->Concentrate_destination_type(),
                      stage->Concentrate_Destination_Idx());
        }
        inner.check();
    }
}

}  // namespace drev::runtime

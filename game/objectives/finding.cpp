#include "game/objectives/finding.h"

#include "platform/core/registry.h"

namespace rr {

void finding::start() { agent = object().getComponent<NavMeshAgent>(); }

void finding::update() {
    // A chaser without its agent or its quarry does nothing; the scene goes on.
    Object* chased = target.get();
    NavMeshAgent* chaser = agent.get();
    if (!chaser || !chased) return;
    chaser->setDestination(chased->transform().position());
}

RR_REGISTER(finding, [](auto& c) { c.field("target", &finding::target); });

}  // namespace rr

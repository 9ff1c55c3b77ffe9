#pragma once
// A chaser: sends the navigation-mesh agent on its own object after `target`, every frame.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/packages/navigation/nav_mesh_agent.h"

namespace rr {

class finding : public Behaviour {
public:
    Ref<Object> target;            // the object chased
    Ref<NavMeshAgent> agent;  // the agent on this object, fetched on the first frame

    void start() override;
    void update() override;
};

}  // namespace rr

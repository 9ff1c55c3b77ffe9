#pragma once
// Small independent tools that scenes attach where they need them: the clay full-screen effect,
// sorting children by name, fitting colliders, falling shadow casters and 2D light followers, a
// squad spawner, and switches for the display, shadows and the frame rate.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace rr {
class Animator;
class ImageEffect;
}  // namespace rr

namespace rr::game {

// The tile of the clay effect's background sheet for a `Background` choice (0..8, else (0, 0)).
Vec2 clayBackgroundTile(float background);

class Clay_Shader : public Behaviour {
public:
    float Background = 0;
    static inline float ChangeDotSize = 0;
    static inline float ChangeThreshold = 0;
    float DotSize = 1;
    float Inverse = 0;
    Ref<ImageEffect> SCMaterial;  // made on first use, gone when the behaviour is switched off
    std::string SCShader;
    std::string Texture2;
    float Threshold = 0;
    float TimeX = 1;

    void start() override;
    void update() override;
    // After the camera drew: feeds the effect, or leaves the image unchanged without a shader.
    void lateUpdate() override;
    void onDisable() override;
};

class SortMyWayZee : public Behaviour {
public:
    int total_length = 0;
    std::string NameOfParent = "RANDOMT";
    Ref<Object> fromThis;
    std::vector<std::string> array1;
    std::vector<int> array2, array3, array4;
    std::vector<Ref<Object>> gameOBJS;
    int MAX2 = 0, MAX3 = 0, MAX4 = 0, MIN2 = 0, MIN3 = 0, MIN4 = 0;  // not read
    int indexi = 1;                                                   // not read
    int min_ACCII = 60;
    int max_ACCII = 125;

    void start() override;
    void sorter_alpha();
    void sorter_alpha_next2();
};

class mesher : public Behaviour {
public:
    Ref<Object> XXX;
    int count_objects = 0;

    void start() override;
};

class CollisionScript : public Behaviour {
public:
    void onTriggerEnter2D(Collider2D& other) override;
};

class SpawnCasters : public Behaviour {
public:
    std::vector<Ref<Object>> casters;
    Ref<Object> line;

    void start() override;
    void update() override;
};

// Turns its child "collider" so that its up axis points to "2DLight".
class IntelliderCircle : public Behaviour {
public:
    Ref<Object> LightTarget;
    Ref<Object> mCollider;

    void start() override;
    void update() override;
};

class IntelliderCovenx : public IntelliderCircle {
public:
    float max = 0, min = 0;  // not read
};

class Spawner : public Behaviour {
public:
    float spawnDelay = 10;
    int squadSize = 5;
    float timer = 0;
    Ref<Object> Commander;
    Ref<Object> Soldier;

    void update() override;
};

class FullScreenOption : public Behaviour {
public:
    void update() override;
};

// Hides the mouse cursor and holds it at the window's centre while its object is on; switched
// off or gone, it gives the cursor back (shown and free), so a screen that needs no pointer (a
// loading overlay) cannot take it from the next.
class CursorLockHide : public Behaviour {
public:
    void onEnable() override;  // each time it comes on, so the first frame too
    void update() override;
    void onDisable() override;
};

class DeleteOverTime : public Behaviour {
public:
    float deleteAfter = 0;
    bool deleteAfterChilderen = false;

    void start() override;
    void update() override;
};

class Testscript : public Behaviour {
public:
    int counter = 0;  // not read
    Ref<Animator> anim;

    void start() override;
};

class misc_toogleshadows : public Behaviour {
public:
    void Toggle();
};

class SetFPS : public Behaviour {
public:
    void start() override;
};

}  // namespace rr::game

#pragma once
// The bow's string: thin stretched boxes from the bow's tips to a nock point, which follows the
// right hand while the bow is drawn. Redrawn after the arm has been turned each frame.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class IKHelper;
class Material;
template <class T>
class TypeBuilder;

class BowString : public Behaviour {
public:
    std::shared_ptr<Material> material;
    std::vector<Ref<Transform>> points;  // the bow's tips; the first two give the nock's rest place
    float radius = 0.006f;               // metres: the string's world thickness
    std::vector<Ref<Transform>> strings;
    bool hooked = false;  // the nock follows the right hand

    void Draw();

    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<BowString>& t);

private:
    Ref<IKHelper> ik;
};

}  // namespace bf

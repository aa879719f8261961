#pragma once
// A condition that locks the UIButtons bound to it while it does not hold.
namespace bf {

class IValidate {
public:
    virtual ~IValidate() = default;
    virtual bool IsValid() = 0;
};

}  // namespace bf

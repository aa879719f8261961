#pragma once
// The frame's clock. Game time is scaled by timeScale; unscaled time is real time.
namespace bf {

struct Time {
    static inline float deltaTime = 0;          // seconds of game time this frame (fixed step inside FixedStep)
    static inline float unscaledDeltaTime = 0;  // seconds of real time this frame
    static inline float smoothDeltaTime = 0;    // deltaTime smoothed over recent frames
    static inline double time = 0;              // game time since start, seconds
    static inline double unscaledTime = 0;      // real time since start, seconds
    static inline float fixedDeltaTime = 0.02f; // seconds of game time per fixed step
    static inline float timeScale = 1;          // 0 freezes game time and fixed steps
    static inline float maximumDeltaTime = 1.0f / 3.0f;  // cap on one frame's game time, seconds
    static inline int frameCount = 0;           // frames started since start
    static inline bool inFixedStep = false;

    static void Reset() {
        deltaTime = unscaledDeltaTime = smoothDeltaTime = 0;
        time = unscaledTime = 0;
        timeScale = 1;
        frameCount = 0;
        inFixedStep = false;
    }
};

}  // namespace bf

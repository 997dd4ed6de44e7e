#pragma once

// Waits while the program keeps processing events (painting, input).
class TimedWait {
public:
    static constexpr int Short = 100;   // ms, the splash's short pause
    static constexpr int Long = 1000;   // ms, the splash's long pause

    // Returns after at least `ms` milliseconds, or when the application quits.
    static void pause(int ms);
};

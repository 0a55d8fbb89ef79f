#pragma once
// The grown-ups' play-time limit. It counts the game's own time from when
// play starts; when it is up, the running screen ends as the back key would
// end it and the goodnight scene follows.
class PlayTime {
public:
    // Starts counting playLimitMinutes afresh; with no limit nothing counts.
    static void start();
    static void stop();
    static bool isCounting();
    // Stops every effect and the count and puts the goodnight scene up at once.
    static void bedtime();
};

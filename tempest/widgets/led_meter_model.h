#pragma once

namespace tempest {

// The values of an LED bar meter and what they light, without any drawing.
// Each setter returns true when it acted, i.e. when the new value differed
// from the stored one; the control then paints and, for the position, notifies.
class LEDMeterModel {
public:
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    int StartColor2() const { return startColor2_; }
    int StartColor3() const { return startColor3_; }
    int NumDigits() const { return numDigits_; }
    bool SingleLED() const { return singleLED_; }

    // Clamps to [Min, Max]; a value beyond the range is stored as its limit.
    bool SetPosition(int position);
    // Lowers the zone starts to the new maximum when they exceed it.
    bool SetMax(int max);
    // Raises the zone starts to the new minimum when they are below it.
    bool SetMin(int min);
    // Clamps to [Min, Max], then to at most StartColor3.
    bool SetStartColor2(int value);
    // Clamps to [Min, Max], then to at least StartColor2.
    bool SetStartColor3(int value);
    bool SetNumDigits(int count);
    bool SetSingleLED(bool single);

    // How many LEDs the position lights, counted from the start of the bar.
    // Values are taken as they are, not relative to Min; never above NumDigits + 1.
    int LitCount() const { return LEDCountUpTo(position_); }
    // The first LED of the second and of the third colour zone.
    int Zone2Start() const { return LEDCountUpTo(startColor2_); }
    int Zone3Start() const { return LEDCountUpTo(startColor3_); }

    // What the LEDs show, worked out once for a whole bar.
    struct Lights {
        int lit, zone2Start, zone3Start;
        bool single;
        // Whether LED i (0 = at the start of the bar) is lit.
        bool IsLit(int i) const { return single ? i == lit - 1 : i < lit; }
        // The colour zone of LED i: 1, 2 or 3.
        int ZoneOf(int i) const { return i < zone2Start ? 1 : i < zone3Start ? 2 : 3; }
    };
    Lights CurrentLights() const { return {LitCount(), Zone2Start(), Zone3Start(), singleLED_}; }
    bool IsLit(int i) const { return CurrentLights().IsLit(i); }
    int ZoneOf(int i) const { return CurrentLights().ZoneOf(i); }

private:
    int LEDCountUpTo(int value) const;

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int startColor2_ = 75;
    int startColor3_ = 90;
    int numDigits_ = 20;
    bool singleLED_ = false;
};

}  // namespace tempest

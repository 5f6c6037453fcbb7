// The numbers of the sample career and ships, shared by the table writer and the tests that
// check the career can be won.
#pragma once

#include <string>
#include <vector>

namespace data {

struct Setup {
    int soundMode = 2;
    int startMoney = 200;
};
const Setup& SampleSetup();

struct ShipStats {
    std::string name;
    double topSpeed, acceleration, turnFactor, steering;
    int speedRating, accelRating, controlRating;
    int rent;  // per race
};
const std::vector<ShipStats>& SampleShips();

int TrackFee(int track);    // 1..24
int TrackPrize(int track);  // 1..24

const std::vector<std::string>& PilotNames();  // 30

}  // namespace data

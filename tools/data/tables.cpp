// The race tables outside the race files: start-up settings, career money, ships, pilots.
#include <cmath>
#include <string>

#include "tools/data/bytes.h"
#include "tools/data/content.h"
#include "tools/data/game_tables.h"
#include "tools/writers/quoted_writer.h"

namespace data {

namespace {

std::string SetupFile() {
    const Setup& s = SampleSetup();
    quotedwriter::Table t;
    t.Note("Start-up and race settings.");
    t.Int(s.soundMode).Break("sound: 0 none, 1 effects, 2 effects and music");
    t.Int(0).Break("direct start track (0: menu)");
    t.Int(0).Break("unlock every track and ship");
    t.Int(0).Break("(unused)");
    t.Fixed(1.0, 1).Fixed(1.0, 1).Int(0).Int(0).Break("piece model values");
    t.Int(1).Break("ship before a profile is chosen");
    t.Int(s.startMoney).Break("money of a new profile");
    t.Int(1).Int(0).Break("career year and season of a new profile");
    t.Int(1).Break("throttle always open");
    t.Int(1).Break("camera rows:");
    // Before the start the camera swings round the player's ship at the far distance and from
    // the countdown on stays behind it, far enough that the neighbours one grid place away stay
    // small; in the race it keeps about the middle one. The pitch bias is spent before the start;
    // after the finish it lifts the circling camera above the stopped ship, which rests low in
    // the tube, so the camera is not pressed against its hull by the tube's wall.
    t.Fixed(-2.75, 2).Fixed(-2.5, 2).Fixed(0.45, 2).Break("near, far, pitch bias");
    t.Fixed(0.9, 2).Break("computer pilots' speed limit (fraction of top speed)");
    t.Fixed(0.5, 2).Break("wall contact slows above this fraction of top speed");
    t.Fixed(0.6, 2).Fixed(0.6, 2).Break("tube radius fractions");
    t.Int(1).Break("camera kept inside the tube");
    // Room for the swing before the start to pass the side neighbours' hulls beyond the near
    // plane's reach.
    t.Fixed(0.9, 2).Break("camera held within this fraction of the tube");
    return t.Text();
}

std::string CareerFile() {
    quotedwriter::Table t;
    t.Note("Career: entry fee and prize of tracks 1-24, then rent of ships 1-6 (and an unused value).");
    for (int track = 1; track <= 24; ++track) t.Int(TrackFee(track)).Int(TrackPrize(track)).Break("track " + std::to_string(track));
    for (const ShipStats& ship : SampleShips()) t.Int(ship.rent).Int(0).Break(ship.name);
    return t.Text();
}

std::string ShipDataFile() {
    quotedwriter::Table t;
    t.Note("Ships 1-6: name, top speed, acceleration, speed kept per turning update, steering rate,");
    t.Note("then the speed, acceleration and control ratings the ship page shows (1-5).");
    for (const ShipStats& s : SampleShips())
        t.Str(s.name)
            .Fixed(s.topSpeed, 1)
            .Fixed(s.acceleration, 2)
            .Fixed(s.turnFactor, 3)
            .Fixed(s.steering, 3)
            .Int(s.speedRating)
            .Int(s.accelRating)
            .Int(s.controlRating)
            .Break();
    return t.Text();
}

std::string NamesFile() {
    quotedwriter::Table t;
    t.Note("Computer pilots, five per group of four tracks.");
    int i = 0;
    for (const std::string& name : PilotNames()) {
        t.Str(name);
        if (++i % 5 == 0) t.Break();
    }
    return t.Text();
}

}  // namespace

void AddTables(DataFiles& files, const Variant&) {
    Put(files, "race\\setup.txt", SetupFile());
    Put(files, "race\\career.txt", CareerFile());
    Put(files, "race\\shipdata.txt", ShipDataFile());
    Put(files, "race\\names.txt", NamesFile());
}

}  // namespace data

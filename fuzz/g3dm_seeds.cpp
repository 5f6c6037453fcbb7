// Writes the seed corpus of g3dm_fuzz: models from our own writer (a textured square, a tube
// piece, a ship hull), and files that end early, carry unknown data, restart their face list or
// name vertices they lack.
//
//   g3dm_seeds <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/writers/g3dm_writer.h"
#include "fuzz/seed_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: g3dm_seeds <folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    using g3dm::Units;
    g3dm::Triangle tri;
    tri.flags = 3;
    tri.index = {0, 1, 2};
    tri.uv = {{{0, 0}, {0, 256}, {256, 256}}};
    g3dm::Quad quad;
    quad.index = {0, 1, 2, 3};
    quad.uv = {{{0, 0}, {0, 256}, {256, 256}, {256, 0}}};
    const std::vector<g3dm::FileVertex> square = {{Units(-1), Units(-1), 0}, {Units(-1), Units(1), 0},
                                                 {Units(1), Units(1), 0}, {Units(1), Units(-1), 0}};
    std::string full = g3dm::SquareModel("icon.bmp");

    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"square", full},
        {"tube", g3dm::TubeModel("tube1.bmp", 8, 2, 2.0, 4.0)},
        {"ship", g3dm::ShipModel("ship.bmp", 6, 4, 1.0, 0.6)},
        {"magic_only", "G3DM"},
        {"head_version_6", g3dm::Writer().Head(6).Bytes()},
        {"unknown_data", g3dm::Writer().Raw("XYZWxyzw").Coor(square).Raw("ABCD").G4pf({quad}).Bytes()},
        {"quads_then_triangles", g3dm::Writer().Coor(square).G4pf({quad}).G3pf({tri}).Bytes()},
        {"faces_before_vertices", g3dm::Writer().G3pf({tri}).Norm(1).Coor(square).Tmap({"a.bmp", "b.bmp"}).Bytes()},
        {"index_out_of_range", g3dm::Writer().Coor({{0, 0, 0}}).G3pf({tri}).Bytes()},
        {"cut_short", full.substr(0, full.size() - 5)},
    };
    for (const auto& [name, bytes] : seeds) {
        if (!WriteSeedFile(dir + name + ".g3d", bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (dir + name + ".g3d").c_str());
            return 1;
        }
    }
    return 0;
}

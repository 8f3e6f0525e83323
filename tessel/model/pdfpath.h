// CPDFPath: one vector path of a page as page loading takes it from the engine. A plain record,
// owned by its page's path list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum PathOp : int32_t { kPathLineTo = 0, kPathMoveTo = 1, kPathCurveTo = 2 };

struct PathPoint {
    double x = 0.0;
    double y = 0.0;
};

class CPDFPath {
public:
    std::vector<int32_t> ops;      // PathOp codes
    std::vector<PathPoint> points; // one per line-to and move-to, three per curve-to
    bool rectOnly = false;         // a bare rectangle record: no ops, no points; ruling-line
                                   // and table-line building skip it
    int32_t id = 0;                // the engine's path id
    std::string style;             // the drawing style; page loading leaves it empty

    CPDFPath(int32_t pathId, bool bareRectangle) : rectOnly(bareRectangle), id(pathId) {}

    void AddMoveTo(double x, double y) { Add(kPathMoveTo, x, y); }
    void AddLineTo(double x, double y) { Add(kPathLineTo, x, y); }

private:
    void Add(PathOp op, double x, double y) {
        ops.push_back(op);
        points.push_back(PathPoint{x, y});
    }
};

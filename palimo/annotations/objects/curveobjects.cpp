/*
 * Frees the cached path with its curve; deleting null is harmless.
 */
#include "annotations/objects/curveobjects.h"

CurveBaseObject::~CurveBaseObject()
{
    delete viewPath;
}

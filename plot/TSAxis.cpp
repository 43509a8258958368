/*
 * Gives a new axis its pen width and unfilled title, and interpolates points linearly along its
 * edge.
 */
#include "plot/TSAxis.h"

TSAxis::TSAxis()
{
    Pen.Width = 0.6;
    Title.Brush.Filled = false;
}

TSVector3 TSAxis::PointAt(long double t) const
{
    return {Start.x + t * (End.x - Start.x), Start.y + t * (End.y - Start.y), Start.z + t * (End.z - Start.z)};
}

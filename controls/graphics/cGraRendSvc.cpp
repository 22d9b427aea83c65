#include "controls/graphics/cGraRendSvc.h"

#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/cGraphicsRenderer.h"

cGraRendSvc::cGraRendSvc()
{
    GraphicFunctions::GetGlobalRenderer();
}

cGraRendSvc::~cGraRendSvc()
{
    GraphicFunctions::ReleaseGlobalRenderer();
}

std::shared_ptr<cGraphicsRenderer> cGraRendSvc::DefaultGraphicsRenderer() const
{
    return GraphicFunctions::CurrentGlobalRenderer();
}

std::shared_ptr<cGraphicsRenderer> cGraRendSvc::NewGraphicsRenderer() const
{
    return GraphicFunctions::NewRenderer();
}

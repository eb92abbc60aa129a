// The boot scene (waiting for the boot; see docs/pending.md).

#include "boot/LoadingLayer.h"

#include "net/HttpMgr.h"

LoadingLayer::~LoadingLayer() { HttpMgr::getInstance()->clearLoadingLayer(this); }

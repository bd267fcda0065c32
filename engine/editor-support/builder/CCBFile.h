#pragma once

#include "engine/scene/Node.h"

namespace builder {

/// Stands in for a sub-document while its record is read; the embedded root then takes its place.
class CCBFile : public engine::Node {
public:
    static CCBFile* create() { return engine::makeAutoreleased<CCBFile>(); }

    Node* getCCBFileNode() const { return _embedded; }
    void setCCBFileNode(Node* node) { _embedded = node; }

private:
    engine::RefPtr<Node> _embedded;
};

}  // namespace builder

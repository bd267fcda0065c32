#include "engine/console/DevelopmentMessages.h"

#include "engine/console/FileSend.pb.h"

namespace engine {

DevelopmentMessages::DevelopmentMessages() {
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    runtime::FileSendProtos::default_instance();
    runtime::FileSendComplete::default_instance();
}

DevelopmentMessages::~DevelopmentMessages() {
    google::protobuf::ShutdownProtobufLibrary();
}

}  // namespace engine

// Must not build: the sequence model may include files and basics only, never the network. The test
// CoreIncludeDirection.SequencesCannotReachForTheNetwork builds this file and expects the include to
// be refused.
#include "model/network/CurlTransfer.h"
#include "model/sequences/Sequence.h"

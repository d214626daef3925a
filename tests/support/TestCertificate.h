#pragma once
#include <string>

#include "model/runs/ProcessRunner.h"
#include "support/TempFolder.h"

// A self-signed certificate for 127.0.0.1 and its key, made by openssl in a folder of its own: the
// tests' TLS servers present it and the clients trust it through their CaFile settings.
class TestCertificate {
public:
    TestCertificate() {
        ProcessRequest request;
        request.program = "/usr/bin/openssl";
        request.arguments = {"req",
                             "-x509",
                             "-newkey",
                             "ec",
                             "-pkeyopt",
                             "ec_paramgen_curve:prime256v1",
                             "-nodes",
                             "-days",
                             "2",
                             "-subj",
                             "/CN=127.0.0.1",
                             "-addext",
                             "subjectAltName=IP:127.0.0.1",
                             "-keyout",
                             key(),
                             "-out",
                             certificate()};
        made_ = RunProcess(request).succeeded();
    }
    bool made() const { return made_; }
    std::string certificate() const { return folder_.file("cert.pem"); }
    std::string key() const { return folder_.file("key.pem"); }

private:
    TempFolder folder_;
    bool made_ = false;
};

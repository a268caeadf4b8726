// DataServiceFixture: the framework's clean start with the core's service types and the data types, a temporary
// persistent data folder, the log, and `service`, a DataService made and set as Core::Data() (not started) by
// MakeService().
//
//   class MyTest : public DataServiceFixture {
//       void SetUp() override { DataServiceFixture::SetUp(); RegisterMyTypes(); MakeService(); }
//   };
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/exceptions.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "data/data_config_node_extensions.h"
#include "data/data_service.h"
#include "data/data_types.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::Data {

class DataServiceFixture : public ::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        Exceptions::Reset();
        RegisterServiceTypes(Registry());
        RegisterDataTypes(Registry());
        DataConfigNodeExtensions::ResetAllDataContainersCache();
    }
    void TearDown() override
    {
        if (service && service->IsInitialized()) service->Deinitialize();
        service.reset();
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        Exceptions::Reset();
    }

    void MakeService()
    {
        service = std::make_shared<DataService>();
        Core::SetData(service);
    }

    ::Testing::LogCapture log;
    std::shared_ptr<DataService> service;
};

} // namespace Mirvalen::Data

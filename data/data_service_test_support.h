// DataServiceFixture: a clean type registry with the core's service types and the data types, a temporary persistent
// data folder, the log, and `service`, a DataService made and set as Core::Data() (not started) by MakeService().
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
#include "core/utility/thread_utility.h"
#include "data/data_config_node_extensions.h"
#include "data/data_service.h"
#include "data/data_types.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Mirvalen::Data {

class DataServiceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reflection::TypeRegistry::ResetCurrent();
        Exceptions::Reset();
        Core::Reset();
        Utility::ThreadUtility::SetMainThreadId();
        RegisterServiceTypes(Reflection::TypeRegistry::Current());
        RegisterDataTypes(Reflection::TypeRegistry::Current());
        DataConfigNodeExtensions::ResetAllDataContainersCache();
    }
    void TearDown() override
    {
        if (service && service->IsInitialized()) service->Deinitialize();
        service.reset();
        Core::Reset();
        DataConfigNodeExtensions::ResetAllDataContainersCache();
        Exceptions::Reset();
        Reflection::TypeRegistry::ResetCurrent();
    }

    void MakeService()
    {
        service = std::make_shared<DataService>();
        Core::SetData(service);
    }

    ::Testing::TemporaryDirectory directory;
    ::Testing::LogCapture log;
    std::shared_ptr<DataService> service;
};

} // namespace Mirvalen::Data

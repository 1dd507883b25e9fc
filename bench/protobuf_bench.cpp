// 1,000,000 location answers (eight doubles, an int32 and a string, each present) encoded and
// decoded through our codec (a record class with its own dispatched read and write loops, as the
// paired-message records are), beside libprotobuf's generated code for the same schema, in one run.
#include "bench/VynRatioReport.h"
#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/protobuf/OBProtoRecord.h"
#include "platform/protobuf/OBProtoWriter.h"
#include "protobuf_bench.pb.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

constexpr int Records = 1000000;

class BenchLocationAnswer : public OBProtoRecord {
public:
    static Ref<BenchLocationAnswer> make() { return adopt(new BenchLocationAnswer()); }
    std::array<double, 8> doubles{};
    int32_t errorCode = 0;
    std::string errorDomain;

    static void registerOnce() {
        static bool done = [] {
            OBRegistry::shared()
                .def<BenchLocationAnswer, OBProtoRecord>("BenchLocationAnswer")
                .dispatched("readFrom:", &BenchLocationAnswer::impl_readFrom)
                .dispatched("writeTo:", &BenchLocationAnswer::impl_writeTo);
            return true;
        }();
        (void)done;
    }

private:
    void impl_writeTo(OBProtoWriter* writer) {
        for (uint32_t i = 0; i < 8; ++i) writer->writeDouble(doubles[i], i + 1);
        writer->writeInt32(errorCode, 9);
        writer->writeString(errorDomain, 10);
    }
    bool impl_readFrom(OBProtoReader* reader) {
        while (reader->hasMoreData() && !reader->hasError()) {
            uint64_t key = reader->readKey();
            if (reader->hasError() || OBProtoReader::wireTypeOfKey(key) == OBProtoWireTypeEndGroup) break;
            uint32_t field = OBProtoReader::fieldNumberOfKey(key);
            if (field >= 1 && field <= 8) doubles[field - 1] = reader->readDouble();
            else if (field == 9) errorCode = int32_t(reader->readVarint32());
            else if (field == 10) errorDomain = reader->readString();
            else if (!reader->skipValueForKey(key)) return false;
        }
        return !reader->hasError();
    }
};

double valueOf(int record, int field) { return record * 0.001 + field; }

void CodecLocationAnswers(benchmark::State& state) {
    BenchLocationAnswer::registerOnce();
    VynRatioReport::shared().compare("codec encode+decode", "generated encode+decode");
    int64_t checksum = 0;
    vynTimed(state, "codec encode+decode", [&] {
        for (int i = 0; i < Records; ++i) {
            Ref<BenchLocationAnswer> answer = BenchLocationAnswer::make();
            for (int f = 0; f < 8; ++f) answer->doubles[f] = valueOf(i, f);
            answer->errorCode = -(i % 5);
            answer->errorDomain = "com.orivane.location";
            OBData bytes = answer->data();
            Ref<BenchLocationAnswer> back = OBProtoRecord::makeWithData<BenchLocationAnswer>(bytes);
            checksum += back ? back->errorCode + int64_t(bytes.length()) : -1;
        }
    });
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(CodecLocationAnswers)->Unit(benchmark::kMillisecond)->Iterations(3);

void GeneratedLocationAnswers(benchmark::State& state) {
    int64_t checksum = 0;
    vynTimed(state, "generated encode+decode", [&] {
        for (int i = 0; i < Records; ++i) {
            vyn::bench::LocationAnswer answer;
            answer.set_locationlatitude(valueOf(i, 0));
            answer.set_locationlongitude(valueOf(i, 1));
            answer.set_locationaltitude(valueOf(i, 2));
            answer.set_locationhorizontalaccuracy(valueOf(i, 3));
            answer.set_locationverticalaccuracy(valueOf(i, 4));
            answer.set_locationcourse(valueOf(i, 5));
            answer.set_locationspeed(valueOf(i, 6));
            answer.set_locationtimestamp(valueOf(i, 7));
            answer.set_errorcode(-(i % 5));
            answer.set_errordomain("com.orivane.location");
            std::string bytes = answer.SerializeAsString();
            vyn::bench::LocationAnswer back;
            checksum += back.ParseFromString(bytes) ? back.errorcode() + int64_t(bytes.size()) : -1;
        }
    });
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(GeneratedLocationAnswers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

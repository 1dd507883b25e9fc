# The peer of taste_bench: Debian's protocol-buffer runtime encoding and decoding the same preference
# list (the same schema, built at run time), ROUNDS times; prints the seconds of one round and the items
# the last decode read. Run under /usr/bin/python3 (the Debian packages' interpreter).
import sys
import time

from google.protobuf import descriptor_pb2, descriptor_pool, message_factory

count, rounds = int(sys.argv[1]), int(sys.argv[2])

schema = descriptor_pb2.FileDescriptorProto(name="taste_bench.proto", package="bench")
item = schema.message_type.add(name="Item")
for number, name, kind in ((1, "preference", "TYPE_INT32"), (2, "vesk_id", "TYPE_INT64"), (3, "external_id", "TYPE_STRING"),
                           (4, "created_offset_millis", "TYPE_INT64"), (5, "preference_type", "TYPE_INT32")):
    item.field.add(name=name, number=number, type=getattr(descriptor_pb2.FieldDescriptorProto, kind),
                   label=descriptor_pb2.FieldDescriptorProto.LABEL_OPTIONAL)
preferences = schema.message_type.add(name="Preferences")
preferences.field.add(name="preferences", number=1, type=descriptor_pb2.FieldDescriptorProto.TYPE_MESSAGE,
                      label=descriptor_pb2.FieldDescriptorProto.LABEL_REPEATED, type_name=".bench.Item")
pool = descriptor_pool.DescriptorPool()
pool.Add(schema)
Preferences = message_factory.MessageFactory(pool).GetPrototype(pool.FindMessageTypeByName("bench.Preferences"))


def encode_and_decode():
    # As the daemon builds its records: every item made, set and written, then read back.
    message = Preferences()
    for i in range(count):
        element = message.preferences.add()
        element.preference = 1 + i % 2
        element.vesk_id = 100000000 + i
        if i % 10 == 0:
            element.external_id = "pl.%d" % i
        element.created_offset_millis = 1000 * i
        element.preference_type = 1
    decoded = Preferences()
    decoded.ParseFromString(message.SerializeToString())
    return len(decoded.preferences)


read = encode_and_decode()
start = time.perf_counter()
for _ in range(rounds):
    read = encode_and_decode()
print("%.9f %d" % ((time.perf_counter() - start) / rounds, read))
